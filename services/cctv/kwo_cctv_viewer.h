/*
 * The interface a recorder vendor implements so that KWO shows its video.
 *
 * Build a shared library named libkwo_cctv_viewer.so that exports
 *
 *     const kwo_cctv_viewer_api* kwo_cctv_viewer_entry(void);
 *
 * and put it in KWO's Dlls folder. KWO loads it from there only (never through the library search
 * path), and only when the file is a regular file owned by root or by the user running KWO and not
 * writable by anyone else. The table it returns must live as long as the library.
 *
 * KWO calls everything from its user-interface thread. The viewer does its network and decoding
 * work on threads of its own and draws into the X11 window it is given, which KWO sizes and shows.
 * Every operation but destroy, resize and set_visible answers 0 when it was accepted and any other
 * value when it was not; KWO then tells the user which operation failed and carries on.
 *
 * Texts are UTF-8 and end in a zero byte; the viewer copies what it keeps. Times are the local
 * wall-clock time counted as seconds since 1970-01-01 00:00 with no time-zone conversion (what the
 * recorders' clocks keep): 12:00:00 local time on 1 January 2024 is 1704110400 in every time zone.
 */
#ifndef KWO_CCTV_VIEWER_H
#define KWO_CCTV_VIEWER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this table; KWO refuses a library that reports another. */
#define KWO_CCTV_VIEWER_ABI 1
#define KWO_CCTV_VIEWER_LIBRARY "libkwo_cctv_viewer.so"
#define KWO_CCTV_VIEWER_ENTRY "kwo_cctv_viewer_entry"

typedef struct kwo_cctv_viewer kwo_cctv_viewer;

typedef struct kwo_cctv_viewer_api {
    int abi_version; /* KWO_CCTV_VIEWER_ABI */

    /* A viewer drawing into the X11 window `window`, `width` x `height` pixels; NULL on failure. */
    kwo_cctv_viewer* (*create)(uint64_t window, int width, int height);
    void (*destroy)(kwo_cctv_viewer* viewer);
    void (*resize)(kwo_cctv_viewer* viewer, int width, int height);
    void (*set_visible)(kwo_cctv_viewer* viewer, int visible);

    /* `columns` x `rows` tiles. */
    int (*set_screen_split)(kwo_cctv_viewer* viewer, int columns, int rows);
    /* Forget every device; a name may be added again afterwards. */
    int (*clear_devices)(kwo_cctv_viewer* viewer);
    /* Make a recorder known as `name`; reach it by `serial`, or by `ip` and `port` when `serial` is
     * empty. KWO passes kind 1 and reserved1 = reserved2 = 0. */
    int (*add_device)(kwo_cctv_viewer* viewer, int kind, const char* name, const char* serial, const char* ip,
                      const char* port, int reserved1, int reserved2, const char* user, const char* password);
    int (*select_device)(kwo_cctv_viewer* viewer, const char* name);
    /* The tile of camera position `camera` (from 1) shows channel `channel` (from 1) of `name`. */
    int (*assign_channel)(kwo_cctv_viewer* viewer, const char* name, int camera, int channel);
    int (*start_live)(kwo_cctv_viewer* viewer);
    int (*stop_live)(kwo_cctv_viewer* viewer);
    /* Recorded video of the tiles' channels from `start` to `end`. */
    int (*play_recorded)(kwo_cctv_viewer* viewer, int64_t start, int64_t end);
    int (*stop_playback)(kwo_cctv_viewer* viewer);
} kwo_cctv_viewer_api;

typedef const kwo_cctv_viewer_api* (*kwo_cctv_viewer_entry_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* KWO_CCTV_VIEWER_H */
