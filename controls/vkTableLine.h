#pragma once
// A table frame without contents: a background in one colour or in alternating bands, the lines
// between rows and columns, and an outline on chosen sides, with row heights and column widths
// held in two size lists.
#include "controls/vkControls.h"
#include "controls/vkProperty.h"
#include "controls/vkVCLUtils.h"

#include <string>
#include <vector>

namespace kwo {

// The sizes of the rows or columns in order: lines "name=value", the name the 1-based position
// and the value the size in pixels, as in "1=301".
class TSizeString : public TPersistent {
public:
    TSizeString() = default;
    TSizeString(const TSizeString&) = delete;
    TSizeString& operator=(const TSizeString&) = delete;

    void Assign(const TPersistent& Source) override;
    const std::vector<std::string>& Lines() const { return FLines; }
    void SetLines(const std::vector<std::string>& Lines) { FLines = Lines; }
    int Count() const { return int(FLines.size()); }
    void Clear() { FLines.clear(); }

    virtual void AddSize(int Size);
    // 0 when the list is empty; otherwise the value of the line named i + 1 (0 when there is no
    // such line or its value is not a number).
    int GetSize(int Index) const;
    void SetSize(int Index, int Size);
    int Total() const;
    int LeadingTotal(int A) const;
    void SetCount(int Total, int N, bool Fixed);
    void Refit(int Total, bool Fixed);

private:
    int ValueAt(size_t Line) const;
    int FindName(const std::string& Name) const;
    std::vector<std::string> FLines;
};

class TvkTableLine : public TvkGraphicControl, public ISkinControl {
public:
    explicit TvkTableLine(TComponent* AOwner, QWidget* AParent = nullptr);
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;

    TTableFrame TableFrame() const { return FTableFrame; }
    void SetTableFrame(TTableFrame Value);
    int Row() const { return FRow; }
    void SetRow(int Value);
    int Column() const { return FColumn; }
    void SetColumn(int Value);
    TSizeString* ColumnSizes() { return &FColumnSizes; }
    void SetColumnSizes(const std::vector<std::string>& Lines);
    TSizeString* RowSizes() { return &FRowSizes; }
    void SetRowSizes(const std::vector<std::string>& Lines);
    TColorsProperty* Colors() { return &FColors; }
    void SetColors(const TColorsProperty& Value) { FColors.Assign(Value); }
    TRotation Rotation() const { return FRotation; }
    void SetRotation(TRotation Value);
    int RowFixed() const { return FRowFixed; }
    void SetRowFixed(int Value);
    int ColumnFixed() const { return FColumnFixed; }
    void SetColumnFixed(int Value);
    bool RowFixedSize() const { return FRowFixedSize; }
    void SetRowFixedSize(bool Value);
    bool ColumnFixedSize() const { return FColumnFixedSize; }
    void SetColumnFixedSize(bool Value);

    // The boundary after the first N rows (columns): the sum of their sizes.
    int RowPos(int N) const;
    int ColumnPos(int N) const;

protected:
    void Paint(QPainter& Canvas) override;
    void Resize() override;
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;

private:
    int FRow = 1;
    int FColumn = 1;
    TSizeString FColumnSizes;
    TSizeString FRowSizes;
    TTableFrame FTableFrame{TTableFrameKind::tfLeft, TTableFrameKind::tfTop, TTableFrameKind::tfRight,
                            TTableFrameKind::tfBottom};
    TColorsProperty FColors;
    TRotation FRotation = TRotation::raNone;
    int FRowFixed = 0;
    int FColumnFixed = 0;
    bool FRowFixedSize = false;
    bool FColumnFixedSize = false;
};

} // namespace kwo
