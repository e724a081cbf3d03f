/* A vendor viewer library for the loader's tests: it accepts every call (a device name "refuse"
 * is refused) and writes each one to a text the test reads through kwo_test_cctv_calls. Installed
 * beside a walked program, it also appends each call to the file KWO_TEST_CCTV_LOG names, so the
 * calls can be read from outside. */
#include "services/cctv/kwo_cctv_viewer.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Opaque handle handed back by create; there is only one, so every create returns the same address
   and destroy has nothing to free. */
struct kwo_cctv_viewer {
    int unused;
};

/* Text of all recorded calls, one per line; being static it starts as an empty string and is never
   cleared, so it accumulates across every viewer and test in the process. */
static char calls[8192];
static struct kwo_cctv_viewer the_viewer;

/* A line goes into the text only while it, its newline and the terminator fit, so a line that
   would overflow is dropped from the text yet still appended to the log file. The file is reopened
   and closed per call, so each line is on disk at once. */
static void note(const char* line) {
    const char* log = getenv("KWO_TEST_CCTV_LOG");
    if (strlen(calls) + strlen(line) + 2 < sizeof calls) {
        strcat(calls, line);
        strcat(calls, "\n");
    }
    if (log && *log) {
        FILE* file = fopen(log, "a");
        if (file) {
            fprintf(file, "%s\n", line);
            fclose(file);
        }
    }
}

/* Returns the live buffer, so a caller's pointer sees calls recorded later. */
const char* kwo_test_cctv_calls(void) {
    return calls;
}

static kwo_cctv_viewer* create(uint64_t window, int width, int height) {
    char line[96];
    /* Records only whether a window was given, not its value: a nonzero window at 640 by 480 gives
       "create 1 640x480". */
    snprintf(line, sizeof line, "create %d %dx%d", window != 0, width, height);
    note(line);
    return &the_viewer;
}
static void destroy(kwo_cctv_viewer* v) {
    (void)v;
    note("destroy");
}
/* Resizing is accepted but not recorded. */
static void resize(kwo_cctv_viewer* v, int w, int h) {
    (void)v, (void)w, (void)h;
}
static void set_visible(kwo_cctv_viewer* v, int visible) {
    (void)v;
    note(visible ? "visible 1" : "visible 0");
}
static int set_screen_split(kwo_cctv_viewer* v, int c, int r) {
    char line[64];
    (void)v;
    snprintf(line, sizeof line, "split %d %d", c, r);
    note(line);
    return 0;
}
static int clear_devices(kwo_cctv_viewer* v) {
    (void)v;
    note("clear");
    return 0;
}
static int add_device(kwo_cctv_viewer* v, int kind, const char* name, const char* serial, const char* ip,
                      const char* port, int r1, int r2, const char* user, const char* password) {
    char line[512];
    (void)v;
    snprintf(line, sizeof line, "add %d %s %s %s %s %d %d %s %s", kind, name, serial, ip, port, r1, r2, user,
             password);
    note(line);
    /* Only the device name "refuse" fails, with 5; every other name returns 0. */
    return strcmp(name, "refuse") == 0 ? 5 : 0;
}
static int select_device(kwo_cctv_viewer* v, const char* name) {
    char line[128];
    (void)v;
    snprintf(line, sizeof line, "select %s", name);
    note(line);
    return 0;
}
static int assign_channel(kwo_cctv_viewer* v, const char* name, int cam, int ch) {
    char line[128];
    (void)v;
    snprintf(line, sizeof line, "assign %s %d %d", name, cam, ch);
    note(line);
    return 0;
}
static int start_live(kwo_cctv_viewer* v) {
    (void)v;
    note("live");
    return 0;
}
static int stop_live(kwo_cctv_viewer* v) {
    (void)v;
    note("stop live");
    return 0;
}
static int play_recorded(kwo_cctv_viewer* v, int64_t s, int64_t e) {
    char line[96];
    (void)v;
    snprintf(line, sizeof line, "play %" PRId64 " %" PRId64, s, e);
    note(line);
    return 0;
}
static int stop_playback(kwo_cctv_viewer* v) {
    (void)v;
    note("stop play");
    return 0;
}

static kwo_cctv_viewer_api api = {KWO_CCTV_VIEWER_ABI, create,           destroy,       resize,
                                  set_visible,         set_screen_split, clear_devices, add_device,
                                  select_device,       assign_channel,   start_live,    stop_live,
                                  play_recorded,       stop_playback};

/* Each call resets the shared table's version: an unset KWO_TEST_CCTV_ABI restores the real one,
   and a non-numeric value gives 0 through atoi. */
const kwo_cctv_viewer_api* kwo_cctv_viewer_entry(void) {
    /* A test asks for another interface version through the environment. */
    const char* abi = getenv("KWO_TEST_CCTV_ABI");
    api.abi_version = abi ? atoi(abi) : KWO_CCTV_VIEWER_ABI;
    return &api;
}
