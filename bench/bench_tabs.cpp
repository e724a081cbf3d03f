// The tab control's drawing costs: one gradient fill of a tab, a full paint of a tab row with its
// card shadow, and the layout alone.
#include "controls/GraphicLib.h"
#include "controls/vkTabs.PageControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// Builds one QApplication on the first call, on the offscreen platform, and returns it every time
// after; argc and argv are static because QApplication keeps references to them.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_tabs";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_TabGradient(benchmark::State& state) {
    App();
    QImage target(120, 30, QImage::Format_RGB32);
    // The painter is opened once, so each iteration times only DrawGradient.
    QPainter p(&target);
    for (auto _ : state)
        kwo::GraphicLib::DrawGradient(p, QRect(0, 0, 120, 30), 2, 1, kwo::clBtnFace, kwo::clHighlight);
}
BENCHMARK(BM_TabGradient);

void BM_TabRowPaint(benchmark::State& state) {
    App();
    // Arg(0) and Arg(1) register this benchmark twice, once without the shadow and once with it.
    const bool shadow = state.range(0) != 0;
    kwo::TvkCustomControl form(nullptr);
    form.resize(640, 400);
    auto* pc = new kwo::TvkPageControl(&form);
    pc->SetBounds(0, 0, 620, 380);
    for (int i = 0; i < 8; ++i)
        (new kwo::TvkTabSheet(&form, pc))->SetCaption(QStringLiteral("Page %1").arg(i));
    pc->SetActivePageIndex(3);
    pc->SetShowShadow(shadow);
    QImage target(620, 380, QImage::Format_RGB32);
    for (auto _ : state) {
        // Each iteration repaints the whole control into the same image; DoNotOptimize keeps the
        // pixels observable.
        pc->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_TabRowPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TabLayout(benchmark::State& state) {
    kwo::TvkTabDataList tabs;
    for (int i = 0; i < 40; ++i)
        tabs.Add()->Caption = QStringLiteral("Tab %1").arg(i);
    kwo::TTabLayoutParams p;
    p.MultiLine = state.range(0) != 0;
    p.Width = 600;
    kwo::TTabMeasure m;
    // A fixed-width measure makes the layout independent of fonts: "Tab 12" measures 42 by 15.
    m.TextExtent = [](const QString& s) { return QSize(7 * static_cast<int>(s.size()), 15); };
    for (auto _ : state)
        benchmark::DoNotOptimize(kwo::LayoutTabs(tabs, p, m, 0));
}
BENCHMARK(BM_TabLayout)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
