// SPDX-License-Identifier: GPL-3.0-or-later
// Small questions to the X server that the command-line tools cannot ask.
//   x11probe selection-owner NAME        prints the owner window of selection NAME; fails when none
//   x11probe watch-damage WINDOW SECONDS  for SECONDS, prints one line per drawing into WINDOW or any of
//                                        its subwindows: "WALLCLOCK_S.US X Y WIDTH HEIGHT"
//   x11probe first-map SECONDS            prints "ready" once it listens, then the wall clock at which
//                                        the next top-level window (or its window manager's frame) is
//                                        mapped: "WALLCLOCK_S.US WINDOW"; fails when none is in SECONDS
//   x11probe cursor-image FILE            writes the pointer's current cursor to FILE as a PAM picture
//                                        (RGB_ALPHA) and prints "WIDTH HEIGHT HOTX HOTY"
//   x11probe window-icon WINDOW FILE      prints the sizes of WINDOW's icons ("WIDTHxHEIGHT" each) and
//                                        writes the largest to FILE as a PAM picture
//   x11probe delete-window WINDOW         asks WINDOW to close as a window manager's Close does (ICCCM
//                                        WM_DELETE_WINDOW), also where the window manager refuses to
//                                        close it itself (openbox, for a dock)
//   x11probe pixels WINDOW AREA...        prints one line for each AREA of WINDOW ("root": the whole
//                                        screen as shown), "X,Y" for one pixel or "X,Y,WIDTHxHEIGHT":
//                                        its pixels row by row, each "rrggbb"; all areas in one call
//   x11probe decoys WINDOW SLOTS SECONDS  in each of the first SLOTS client slots of this display,
//                                        makes and maps the window with the number WINDOW (an id
//                                        another display gave out) has in its slot, 300 x 261, four
//                                        to a row; prints "ready" and their ids, then their drawings
//                                        for SECONDS as watch-damage does
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int selectionOwner(xcb_connection_t* connection, const char* name)
{
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    int status = 1;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        auto* owner = xcb_get_selection_owner_reply(connection,
                                                    xcb_get_selection_owner(connection, atom->atom), nullptr);
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            std::printf("0x%x\n", owner->owner);
            status = 0;
        }
        std::free(owner);
    }
    std::free(atom);
    return status;
}

void collectTree(xcb_connection_t* connection, xcb_window_t window, std::vector<xcb_window_t>& windows)
{
    windows.push_back(window);
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        collectTree(connection, children[i], windows);
    std::free(tree);
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The timestamp is taken when the notification reaches us, not from the server's own millisecond
// clock: that one counts from an unknown start and would need its own alignment to the wall clock.
// The difference is the delivery of one event on an idle machine, well under a millisecond.
int watchDamage(xcb_connection_t* connection, const std::vector<xcb_window_t>& watched, double seconds)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) {
        std::fprintf(stderr, "x11probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    // Raw rectangles: one notification per drawing request, and nothing to acknowledge, so the watch
    // sends no request of its own while it runs. A program that draws into a child window (xclock)
    // is seen through the damage object on that child.
    std::vector<xcb_window_t> windows;
    for (xcb_window_t window : watched)
        collectTree(connection, window, windows);
    for (xcb_window_t w : windows) {
        const xcb_void_cookie_t cookie = xcb_damage_create_checked(connection, xcb_generate_id(connection), w,
                                                                   XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::fprintf(stderr, "x11probe: cannot watch window 0x%x (error %d)\n", w, error->error_code);
            std::free(error);
            return 1;
        }
    }
    const uint8_t damageNotify = extension->first_event + XCB_DAMAGE_NOTIFY;
    // A new damage object reports the whole visible window at once; that is not a repaint. The round
    // trip makes sure all of it has arrived before it is thrown away.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);

    const double end = monotonicSeconds() + seconds;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == damageNotify) {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                std::printf("%lld.%06ld %d %d %d %d\n", static_cast<long long>(now.tv_sec),
                            now.tv_nsec / 1000, notify->area.x, notify->area.y, notify->area.width,
                            notify->area.height);
                // Line by line: a watch ended by a signal still leaves what it saw.
                std::fflush(stdout);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        const double left = end - monotonicSeconds();
        if (left <= 0)
            break;
        poll(&fd, 1, static_cast<int>(left * 1000) + 1);
    }
    std::fflush(stdout);
    return 0;
}

void printWallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld.%06ld", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
}

int firstMap(xcb_connection_t* connection, double seconds)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Listening for certain once the server has answered a request sent after the selection.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    const double end = monotonicSeconds() + seconds;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == root;
            const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (mapped) {
                printWallClock();
                std::printf(" 0x%x\n", window);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            return 1;
        const double left = end - monotonicSeconds();
        if (left <= 0)
            return 1;
        poll(&fd, 1, static_cast<int>(left * 1000) + 1);
    }
}

void writePam(FILE* file, unsigned width, unsigned height)
{
    std::fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width,
                 height);
}

// One ARGB word as the bytes R, G, B, A.
void writePixel(FILE* file, uint32_t argb)
{
    const unsigned char rgba[4] = {static_cast<unsigned char>(argb >> 16),
                                   static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb),
                                   static_cast<unsigned char>(argb >> 24)};
    std::fwrite(rgba, 1, sizeof rgba, file);
}

int cursorImage(xcb_connection_t* connection, const char* fileName)
{
    // The server answers for cursors only to clients that have said which XFixes they speak.
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    auto* cursor =
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr);
    if (!cursor)
        return 1;
    FILE* file = std::fopen(fileName, "wb");
    int status = 1;
    if (file) {
        writePam(file, cursor->width, cursor->height);
        // Premultiplied ARGB words; written straight, as a picture file holds them.
        const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor);
        for (int i = 0; i < cursor->width * cursor->height; ++i) {
            const uint32_t alpha = pixels[i] >> 24;
            uint32_t straight = alpha << 24;
            for (int shift = 0; shift < 24 && alpha != 0; shift += 8)
                straight |= (((pixels[i] >> shift) & 0xff) * 255 / alpha) << shift;
            writePixel(file, straight);
        }
        status = std::fclose(file) == 0 ? 0 : 1;
        std::printf("%u %u %u %u\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot);
    }
    free(cursor);
    return status;
}

int windowIcon(xcb_connection_t* connection, xcb_window_t window, const char* fileName)
{
    const char name[] = "_NET_WM_ICON";
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return 1;
    auto* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr);
    free(atom);
    if (!property)
        return 1;
    // Entries of WIDTH, HEIGHT and WIDTH x HEIGHT pixels, one after the other.
    const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(property));
    const size_t count = xcb_get_property_value_length(property) / sizeof(uint32_t);
    const uint32_t* largest = nullptr;
    for (size_t at = 0; at + 2 <= count;) {
        const size_t pixels = static_cast<size_t>(words[at]) * words[at + 1];
        if (at + 2 + pixels > count)
            break;
        std::printf("%ux%u\n", words[at], words[at + 1]);
        if (!largest || pixels > static_cast<size_t>(largest[0]) * largest[1])
            largest = words + at;
        at += 2 + pixels;
    }
    int status = 1;
    FILE* file = largest ? std::fopen(fileName, "wb") : nullptr;
    if (file) {
        writePam(file, largest[0], largest[1]);
        for (size_t i = 0; i < static_cast<size_t>(largest[0]) * largest[1]; ++i)
            writePixel(file, largest[2 + i]);
        status = std::fclose(file) == 0 ? 0 : 1;
    }
    free(property);
    return status;
}

struct Area
{
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
};

bool parseArea(const char* text, Area& area)
{
    char end = '\0';
    const int fields = std::sscanf(text, "%d,%d,%ux%u%c", &area.x, &area.y, &area.width, &area.height, &end);
    return (fields == 2 || fields == 4) && area.width > 0 && area.height > 0;
}

// The bits of a colour channel in a pixel value: where they start, and how many there are.
struct Channel
{
    int shift = 0, bits = 0;
    explicit Channel(uint32_t mask)
    {
        for (; mask != 0 && (mask & 1) == 0; mask >>= 1)
            ++shift;
        for (; mask & 1; mask >>= 1)
            ++bits;
    }
    unsigned level(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const uint32_t most = (1u << bits) - 1;
        return ((pixel >> shift) & most) * 255 / most;
    }
};

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

// One request per area, all sent before the first answer is read: a digit row of six boxes costs
// one round trip and no process of an image tool per box.
int printPixels(xcb_connection_t* connection, xcb_window_t window, const std::vector<Area>& areas)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const Area& area : areas) {
        cookies.push_back(xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x),
                                        int16_t(area.y), uint16_t(area.width), uint16_t(area.height), ~0u));
    }
    int status = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        xcb_generic_error_t* error = nullptr;
        auto* image = xcb_get_image_reply(connection, cookies[i], &error);
        const xcb_visualtype_t* visual = image ? findVisual(setup, image->visual) : nullptr;
        const int bits = image ? bitsPerPixel(setup, image->depth) : 0;
        if (!visual || (bits != 32 && bits != 24 && bits != 16)) {
            std::fprintf(stderr, "x11probe: cannot read the area %zu (X error %d)\n", i + 1,
                         error ? error->error_code : 0);
            std::free(error);
            std::free(image);
            status = 2;
            continue;
        }
        const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
        const int bytes = bits / 8;
        // Rows are padded to the server's scanline unit.
        const int pad = setup->bitmap_format_scanline_pad;
        const size_t stride = (size_t(areas[i].width) * bits + pad - 1) / pad * pad / 8;
        const uint8_t* data = xcb_get_image_data(image);
        const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        std::string line;
        line.reserve(size_t(areas[i].width) * areas[i].height * 6 + 1);
        char colour[8];
        for (unsigned y = 0; y < areas[i].height; ++y) {
            for (unsigned x = 0; x < areas[i].width; ++x) {
                const uint8_t* at = data + y * stride + size_t(x) * bytes;
                uint32_t pixel = 0;
                for (int b = 0; b < bytes; ++b)
                    pixel |= uint32_t(at[lsbFirst ? b : bytes - 1 - b]) << (8 * b);
                std::snprintf(colour, sizeof colour, "%02x%02x%02x", red.level(pixel), green.level(pixel),
                              blue.level(pixel));
                line += colour;
            }
        }
        std::puts(line.c_str());
        std::free(image);
    }
    return status;
}

// A window id is the id of a client's slot (its resource base) and a number of the client's choosing; a
// program started the same way twice chooses the same numbers, but the slot it gets depends on which
// clients come and go around it. Here the first `slots` slots of this display each make the window of
// that number, and every drawing into any of them is reported.
constexpr int kDecoysInARow = 4;
constexpr uint16_t kDecoyWidth = 300;
constexpr uint16_t kDecoyHeight = 261;

int decoys(xcb_window_t model, int slots, double seconds)
{
    std::vector<xcb_connection_t*> held;
    std::vector<xcb_window_t> windows;
    int status = 0;
    for (int i = 0; i < slots && status == 0; ++i) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        held.push_back(connection);
        if (xcb_connection_has_error(connection)) {
            status = 2;
            break;
        }
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_window_t id = setup->resource_id_base | (model & setup->resource_id_mask);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        // Plain white, on the screen's own visual as the clock's window is without a compositor; left
        // alone by any window manager. Side by side, four to a row: a drawing into a covered part of
        // a window is lost, and would not be seen.
        const uint32_t values[] = {screen->white_pixel, 1};
        const auto x = int16_t(i % kDecoysInARow * kDecoyWidth);
        const auto y = int16_t(i / kDecoysInARow * kDecoyHeight);
        const xcb_void_cookie_t made =
            xcb_create_window_checked(connection, XCB_COPY_FROM_PARENT, id, screen->root, x, y, kDecoyWidth,
                                      kDecoyHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (xcb_generic_error_t* error = xcb_request_check(connection, made)) {
            std::fprintf(stderr, "x11probe: cannot make window 0x%x (error %d)\n", id, error->error_code);
            std::free(error);
            status = 1;
            break;
        }
        xcb_map_window(connection, id);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        windows.push_back(id);
    }
    if (status == 0) {
        std::printf("ready");
        for (xcb_window_t id : windows)
            std::printf(" %u", id);
        std::printf("\n");
        std::fflush(stdout);
        // From a connection of its own: the others chose ids by hand, which its own ids could meet.
        xcb_connection_t* watcher = xcb_connect(nullptr, nullptr);
        status = xcb_connection_has_error(watcher) ? 2 : watchDamage(watcher, windows, seconds);
        xcb_disconnect(watcher);
    }
    for (xcb_connection_t* connection : held)
        xcb_disconnect(connection);
    return status;
}

int usage()
{
    std::fprintf(stderr, "usage: x11probe selection-owner NAME\n"
                         "       x11probe watch-damage WINDOW SECONDS\n"
                         "       x11probe first-map SECONDS\n"
                         "       x11probe cursor-image FILE\n"
                         "       x11probe window-icon WINDOW FILE\n"
                         "       x11probe delete-window WINDOW\n"
                         "       x11probe pixels WINDOW|root X,Y[,WIDTHxHEIGHT]...\n"
                         "       x11probe decoys WINDOW SLOTS SECONDS\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && std::strcmp(argv[1], "pixels") == 0) {
        std::vector<Area> areas(argc - 3);
        for (int i = 3; i < argc; ++i) {
            if (!parseArea(argv[i], areas[i - 3]))
                return usage();
        }
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            return 2;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (; screenNumber > 0 && screens.rem > 1; --screenNumber)
            xcb_screen_next(&screens);
        const xcb_window_t window = std::strcmp(argv[2], "root") == 0
                                        ? screens.data->root
                                        : static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        const int status = printPixels(connection, window, areas);
        xcb_disconnect(connection);
        return status;
    }
    if (argc == 3 && std::strcmp(argv[1], "delete-window") == 0) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection))
            return 2;
        auto atom = [connection](const char* name) {
            auto* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
            return value;
        };
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        // A round trip: the server has sent the message on before the probe goes.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "decoys") == 0) {
        char* rest = nullptr;
        const unsigned long window = std::strtoul(argv[2], &rest, 0);
        const int slots = std::atoi(argv[3]);
        const double seconds = std::strtod(argv[4], nullptr);
        if (*rest != '\0' || window == 0 || slots <= 0 || seconds <= 0)
            return usage();
        return decoys(static_cast<xcb_window_t>(window), slots, seconds);
    }
    if (argc != 3 && argc != 4)
        return usage();
    const bool owner = argc == 3 && std::strcmp(argv[1], "selection-owner") == 0;
    const bool damage = argc == 4 && std::strcmp(argv[1], "watch-damage") == 0;
    const bool map = argc == 3 && std::strcmp(argv[1], "first-map") == 0;
    const bool cursor = argc == 3 && std::strcmp(argv[1], "cursor-image") == 0;
    const bool icon = argc == 4 && std::strcmp(argv[1], "window-icon") == 0;
    if (!owner && !damage && !map && !cursor && !icon)
        return usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    int status = 2;
    if (owner) {
        status = selectionOwner(connection, argv[2]);
    } else if (cursor) {
        status = cursorImage(connection, argv[2]);
    } else if (icon) {
        status =
            windowIcon(connection, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
    } else if (map) {
        status = firstMap(connection, std::strtod(argv[2], nullptr));
    } else {
        char* rest = nullptr;
        const unsigned long window = std::strtoul(argv[2], &rest, 0);
        const double seconds = std::strtod(argv[3], nullptr);
        if (*rest == '\0' && window != 0 && seconds > 0)
            status = watchDamage(connection, {static_cast<xcb_window_t>(window)}, seconds);
        else
            usage();
    }
    xcb_disconnect(connection);
    return status;
}
