// A program that takes the X clipboard and answers requests for its text in one chosen way,
// well or badly, so that a reader can be tried against each. Prints "ready" once it owns the
// clipboard; ends when another program takes the clipboard, or when it is killed.
//
// Usage: clipboard-owner MODE [ARGS]
//   text FILE            the file's bytes as UTF8_STRING, at once
//   latin1 FILE          the file's bytes as STRING only; UTF8_STRING is refused
//   delay MS FILE        as text, but every answer comes MS milliseconds late
//   incr PIECES MS FILE  as text, in an incremental transfer of PIECES pieces, each piece MS
//                        milliseconds after the reader took the one before
//   incr-stall FILE      starts an incremental transfer of 64 KiB pieces, sends three, stops
//   integer              answers a text request with a property of type INTEGER
//   targets-only         answers the list of formats, nothing else
//   silent               owns the clipboard and answers nothing
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct TFree {
    void operator()(void* block) const noexcept { std::free(block); }
};
template <class T> using TXcbPtr = std::unique_ptr<T, TFree>;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "clipboard-owner: %s\n", message.c_str());
    std::exit(2);
}

std::string ReadFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        Fail(std::string("cannot read ") + path);
    }
    std::string bytes;
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.append(block, n);
    }
    std::fclose(file);
    return bytes;
}

void Pause(long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class TOwner {
public:
    TOwner() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_) != 0) {
            Fail("cannot connect to the X server");
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        utf8String_ = atom("UTF8_STRING");
        incr_ = atom("INCR");
    }
    ~TOwner() { xcb_disconnect(c_); }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;

    void takeClipboard() {
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        const auto reply = TXcbPtr<xcb_get_selection_owner_reply_t>(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
        if (reply == nullptr || reply->owner != window_) {
            Fail("could not take the clipboard");
        }
        std::printf("ready\n");
        std::fflush(stdout);
    }

    // The next request for the clipboard; ends the program when the clipboard is taken.
    xcb_selection_request_event_t nextRequest() {
        for (;;) {
            const auto event = TXcbPtr<xcb_generic_event_t>(xcb_wait_for_event(c_));
            if (event == nullptr) {
                Fail("the X connection broke");
            }
            switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                return *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
            case XCB_SELECTION_CLEAR:
                std::exit(0);
            default:
                break; // errors from a reader that went away, and other noise
            }
        }
    }

    xcb_atom_t atom(std::string_view name) {
        const auto reply = TXcbPtr<xcb_intern_atom_reply_t>(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr));
        if (reply == nullptr) {
            Fail("cannot intern an atom");
        }
        return reply->atom;
    }

    xcb_atom_t targets() const { return targets_; }
    xcb_atom_t utf8String() const { return utf8String_; }

    void answerTargets(const xcb_selection_request_event_t& request,
                       std::vector<xcb_atom_t> offered) {
        offered.insert(offered.begin(), targets_);
        put(request, XCB_ATOM_ATOM, 32, offered.data(), static_cast<std::uint32_t>(offered.size()));
        notify(request, request.property);
    }

    void answer(const xcb_selection_request_event_t& request, xcb_atom_t type, std::uint8_t format,
                const void* data, std::uint32_t units) {
        put(request, type, format, data, units);
        notify(request, request.property);
    }

    void refuse(const xcb_selection_request_event_t& request) { notify(request, XCB_NONE); }

    // Sends the bytes in pieces of `piece` bytes, `pieces` of them at most, each `ms`
    // milliseconds after the reader deleted the property, the end marked by an empty piece
    // unless the transfer stops early.
    void answerIncrementally(const xcb_selection_request_event_t& request, const std::string& bytes,
                             std::size_t piece, std::size_t pieces, long ms) {
        // Property changes on the reader's window tell when it has taken a piece.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
        const auto size = static_cast<std::uint32_t>(bytes.size());
        answer(request, incr_, 32, &size, 1);
        std::size_t sent = 0;
        for (std::size_t i = 0; i < pieces && sent <= bytes.size(); ++i) {
            if (!awaitDeletion(request)) {
                return;
            }
            Pause(ms);
            const std::size_t n = std::min(piece, bytes.size() - sent);
            put(request, utf8String_, 8, bytes.data() + sent, static_cast<std::uint32_t>(n));
            xcb_flush(c_);
            if (n == 0) {
                return; // the end
            }
            sent += n;
        }
    }

private:
    void put(const xcb_selection_request_event_t& request, xcb_atom_t type, std::uint8_t format,
             const void* data, std::uint32_t units) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, type,
                            format, units, data);
    }

    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        xcb_selection_notify_event_t event{};
        event.response_type = XCB_SELECTION_NOTIFY;
        event.time = request.time;
        event.requestor = request.requestor;
        event.selection = request.selection;
        event.target = request.target;
        event.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

    // Waits until the reader deletes the transfer's property; false when it has not done so
    // within 30 s (it gave up, and its window is likely gone).
    bool awaitDeletion(const xcb_selection_request_event_t& request) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            while (const auto event = TXcbPtr<xcb_generic_event_t>(xcb_poll_for_event(c_))) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
                    continue;
                }
                const auto& change = *reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                if (change.window == request.requestor && change.atom == request.property &&
                    change.state == XCB_PROPERTY_DELETE) {
                    return true;
                }
            }
            if (xcb_connection_has_error(c_) != 0) {
                Fail("the X connection broke");
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_atom_t clipboard_;
    xcb_atom_t targets_;
    xcb_atom_t utf8String_;
    xcb_atom_t incr_;
};

[[noreturn]] void Usage() {
    Fail("usage: clipboard-owner text FILE | latin1 FILE | delay MS FILE | incr PIECES MS FILE "
         "| incr-stall FILE | integer | targets-only | silent");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
    }
    const std::string_view mode = argv[1];
    const auto arg = [&](int i) {
        if (i >= argc) {
            Usage();
        }
        return argv[i];
    };
    const auto number = [&](int i) { return std::strtol(arg(i), nullptr, 10); };

    std::string bytes;
    long delay = 0;
    std::size_t pieces = 0;
    if (mode == "text" || mode == "latin1" || mode == "incr-stall") {
        bytes = ReadFile(arg(2));
    } else if (mode == "delay") {
        delay = number(2);
        bytes = ReadFile(arg(3));
    } else if (mode == "incr") {
        pieces = static_cast<std::size_t>(number(2));
        delay = number(3);
        bytes = ReadFile(arg(4));
    } else if (mode != "integer" && mode != "targets-only" && mode != "silent") {
        Usage();
    }

    TOwner owner;
    const xcb_atom_t offered = mode == "latin1" ? xcb_atom_t{XCB_ATOM_STRING} : owner.utf8String();
    owner.takeClipboard();
    for (;;) {
        const xcb_selection_request_event_t request = owner.nextRequest();
        if (mode == "silent") {
            continue;
        }
        if (mode == "delay") {
            Pause(delay);
        }
        if (request.target == owner.targets()) {
            owner.answerTargets(request, {offered});
        } else if (mode == "targets-only") {
            continue;
        } else if (request.target != offered) {
            owner.refuse(request);
        } else if (mode == "integer") {
            // Zeros among the values: a reader that takes this for text would show NULs.
            const std::uint32_t values[] = {0, 65, 0};
            owner.answer(request, XCB_ATOM_INTEGER, 32, values, 3);
        } else if (mode == "incr") {
            const std::size_t piece = (bytes.size() + pieces - 1) / pieces;
            owner.answerIncrementally(request, bytes, piece, pieces + 1, delay);
        } else if (mode == "incr-stall") {
            owner.answerIncrementally(request, bytes, std::size_t{64} * 1024, 3, 0);
        } else {
            owner.answer(request, offered, 8, bytes.data(),
                         static_cast<std::uint32_t>(bytes.size()));
        }
    }
}
