#include "X11ClipboardReader.h"

#include "QtClipboardReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace textclean {

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void throwNoAnswer() {
    throw std::runtime_error("The clipboard did not answer");
}

// xcb hands out replies and events in blocks from malloc.
struct TFree {
    void operator()(void* block) const noexcept { std::free(block); }
};
template <class T> using TXcbPtr = std::unique_ptr<T, TFree>;

struct TDisconnect {
    void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TDisconnect>;

// An incremental transfer announces a lower bound of its size; more than this is not reserved
// ahead, whatever an owner claims.
constexpr std::uint32_t MaxReserve = 64U << 20;

// The largest property a reply may carry, in the 4-byte units the request counts in.
constexpr std::uint32_t WholeProperty = UINT32_MAX / 4;

struct TAtoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t textPlainUtf8 = XCB_NONE;
    xcb_atom_t textPlain = XCB_NONE;
    xcb_atom_t text = XCB_NONE;
    xcb_atom_t compoundText = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    // Where the owner puts its answer, on our window.
    xcb_atom_t transfer = XCB_NONE;
    // Appended to, empty, only to learn the server's time from the change.
    xcb_atom_t clock = XCB_NONE;
};

enum class TEncoding { Utf8, Latin1, NotText };

// One read, over a connection of our own rather than Qt's (QX11Application::connection()):
// Qt's event thread reads Qt's connection and takes the owner's answers into Qt's queue, where
// no public call can wait for them with a bound; on our own connection we wait on its socket.
// A fresh connection and window each time, so that nothing a slow owner sends
// after an earlier read gave up can be taken for this read's answer. Closing the connection
// destroys the window, which also ends a transfer the owner was still making to it.
class TRead {
public:
    TRead(TConnection connection, TClock::time_point deadline, bool primary)
        : connection_(std::move(connection))
        , c_(connection_.get())
        , deadline_(deadline)
        , primary_(primary) {}

    QString text() {
        createWindow();
        internAtoms();
        const auto owner = awaitReply<xcb_get_selection_owner_reply_t>(
            xcb_get_selection_owner(c_, selection()).sequence);
        if (owner->owner == XCB_NONE) {
            return {};
        }
        const xcb_timestamp_t time = serverTime();
        // The most faithful form first; a refusal costs one quick exchange with the owner.
        for (const xcb_atom_t target :
             {atoms_.utf8String, atoms_.textPlainUtf8, xcb_atom_t{XCB_ATOM_STRING}, atoms_.text}) {
            if (auto answer = convert(target, time)) {
                return *answer;
            }
        }
        return {};
    }

private:
    xcb_atom_t selection() const {
        return primary_ ? xcb_atom_t{XCB_ATOM_PRIMARY} : atoms_.clipboard;
    }

    void createWindow() {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (screen == nullptr) {
            throwNoAnswer();
        }
        window_ = xcb_generate_id(c_);
        // Property changes on the window tell when the owner has written a piece.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
    }

    void internAtoms() {
        struct TName {
            std::string_view name;
            xcb_atom_t TAtoms::*atom;
        };
        static constexpr std::array<TName, 9> Names{{
            {"CLIPBOARD", &TAtoms::clipboard},
            {"UTF8_STRING", &TAtoms::utf8String},
            {"text/plain;charset=utf-8", &TAtoms::textPlainUtf8},
            {"text/plain", &TAtoms::textPlain},
            {"TEXT", &TAtoms::text},
            {"COMPOUND_TEXT", &TAtoms::compoundText},
            {"INCR", &TAtoms::incr},
            {"TEXTCLEAN_PASTE", &TAtoms::transfer},
            {"TEXTCLEAN_CLOCK", &TAtoms::clock},
        }};
        // All requests first, then all replies: one round trip to the server.
        std::array<xcb_intern_atom_cookie_t, Names.size()> cookies{};
        for (std::size_t i = 0; i < Names.size(); ++i) {
            cookies[i] = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(Names[i].name.size()),
                                         Names[i].name.data());
        }
        for (std::size_t i = 0; i < Names.size(); ++i) {
            atoms_.*Names[i].atom = awaitReply<xcb_intern_atom_reply_t>(cookies[i].sequence)->atom;
        }
    }

    // Waits for the server to send something, or fails once the deadline has passed.
    void awaitInput() {
        const auto left = deadline_ - TClock::now();
        if (left <= TClock::duration::zero() || xcb_connection_has_error(c_) != 0) {
            throwNoAnswer();
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX))) < 0 &&
            errno != EINTR) {
            throwNoAnswer();
        }
    }

    // The reply to a request to the server. The server, too, is waited for only until the
    // deadline: a server held by another client's grab answers nobody.
    template <class TReply> TXcbPtr<TReply> awaitReply(unsigned int sequence) {
        xcb_flush(c_);
        for (;;) {
            void* answer = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(c_, sequence, &answer, &error) != 0) {
                std::free(error);
                if (answer == nullptr) {
                    throwNoAnswer();
                }
                return TXcbPtr<TReply>(static_cast<TReply*>(answer));
            }
            awaitInput();
        }
    }

    // The next event, or the failure once the deadline has passed. Events keep coming while
    // an owner streams pieces, so the deadline is checked before every event, not only when
    // the queue is empty.
    TXcbPtr<xcb_generic_event_t> nextEvent() {
        for (;;) {
            if (deadline_ <= TClock::now()) {
                throwNoAnswer();
            }
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                return TXcbPtr<xcb_generic_event_t>(event);
            }
            awaitInput();
        }
    }

    static std::uint8_t typeOf(const xcb_generic_event_t& event) {
        return event.response_type & 0x7f; // the top bit marks an event another client sent
    }

    // The server's time now. A selection request carries a real time rather than
    // CurrentTime, as owners may refuse a request whose time they cannot place.
    xcb_timestamp_t serverTime() {
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, atoms_.clock, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(c_);
        for (;;) {
            const auto event = nextEvent();
            if (typeOf(*event) == XCB_PROPERTY_NOTIFY) {
                const auto& change =
                    *reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change.window == window_ && change.atom == atoms_.clock) {
                    return change.time;
                }
            }
        }
    }

    // The owner's answer for one target; nothing when the owner refuses that target.
    std::optional<QString> convert(xcb_atom_t target, xcb_timestamp_t time) {
        xcb_convert_selection(c_, window_, selection(), target, atoms_.transfer, time);
        xcb_flush(c_);
        for (;;) {
            const auto event = nextEvent();
            if (typeOf(*event) != XCB_SELECTION_NOTIFY) {
                continue;
            }
            const auto& notify =
                *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify.requestor != window_ || notify.selection != selection() ||
                notify.target != target) {
                continue;
            }
            if (notify.property == XCB_NONE) {
                return std::nullopt;
            }
            return receive(notify.property);
        }
    }

    // Reads the property and deletes it, which for an incremental transfer asks the owner for
    // the next piece.
    TXcbPtr<xcb_get_property_reply_t> take(xcb_atom_t property) {
        return awaitReply<xcb_get_property_reply_t>(
            xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, WholeProperty)
                .sequence);
    }

    static QByteArrayView bytesOf(xcb_get_property_reply_t* reply) {
        return {static_cast<const char*>(xcb_get_property_value(reply)),
                xcb_get_property_value_length(reply)};
    }

    QString receive(xcb_atom_t property) {
        const auto reply = take(property);
        if (reply->type != atoms_.incr) {
            return decode(reply->type, reply->format, bytesOf(reply.get()));
        }
        QByteArray whole;
        if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
            whole.reserve(static_cast<qsizetype>(
                std::min(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())),
                         MaxReserve)));
        }
        xcb_atom_t type = XCB_NONE;
        std::uint8_t format = 0;
        for (bool first = true;; first = false) {
            const auto piece = takeNextPiece(property);
            const QByteArrayView bytes = bytesOf(piece.get());
            if (bytes.isEmpty()) {
                break; // an empty piece ends the transfer
            }
            if (first) {
                type = piece->type;
                format = piece->format;
                if (encodingOf(type, format) == TEncoding::NotText) {
                    return {}; // no use in receiving the rest
                }
            } else if (piece->type != type || piece->format != format) {
                return {};
            }
            whole.append(bytes);
            allowMoreFor(bytes.size());
        }
        return decode(type, format, whole);
    }

    // An owner that keeps delivering a large text gets more time: a second more for every
    // 16 MiB received (a 200 MB paste from xclip takes 2-4 s here), so one that stalls or
    // trickles (64 KiB a second) still costs about one timeout.
    void allowMoreFor(qsizetype bytes) {
        constexpr qsizetype BytesPerSecond = qsizetype{16} << 20;
        deadline_ += std::chrono::microseconds(bytes * 1'000'000 / BytesPerSecond);
    }

    TXcbPtr<xcb_get_property_reply_t> takeNextPiece(xcb_atom_t property) {
        xcb_flush(c_);
        for (;;) {
            const auto event = nextEvent();
            if (typeOf(*event) != XCB_PROPERTY_NOTIFY) {
                continue;
            }
            const auto& change = *reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            // Our own deletions come back as changes too.
            if (change.window == window_ && change.atom == property &&
                change.state == XCB_PROPERTY_NEW_VALUE) {
                return take(property);
            }
        }
    }

    TEncoding encodingOf(xcb_atom_t type, std::uint8_t format) const {
        if (format != 8) {
            return TEncoding::NotText;
        }
        if (type == atoms_.utf8String || type == atoms_.textPlainUtf8 || type == atoms_.textPlain) {
            return TEncoding::Utf8;
        }
        // Compound text without an escape sequence is Latin-1.
        if (type == XCB_ATOM_STRING || type == atoms_.compoundText) {
            return TEncoding::Latin1;
        }
        return TEncoding::NotText;
    }

    QString decode(xcb_atom_t type, std::uint8_t format, QByteArrayView bytes) const {
        switch (encodingOf(type, format)) {
        case TEncoding::Utf8:
            return QString::fromUtf8(bytes);
        case TEncoding::Latin1:
            // Compound text that switches character sets is not read: better nothing than
            // the escape sequences pasted as text.
            if (type == atoms_.compoundText && bytes.contains('\x1b')) {
                return {};
            }
            return QString::fromLatin1(bytes);
        case TEncoding::NotText:
            break;
        }
        return {};
    }

    TConnection connection_;
    xcb_connection_t* c_;
    TClock::time_point deadline_;
    bool primary_;
    xcb_window_t window_ = XCB_NONE;
    TAtoms atoms_;
};

} // namespace

TX11ClipboardReader::TX11ClipboardReader(std::chrono::milliseconds timeout)
    : timeout_(timeout) {}

QString TX11ClipboardReader::text(QClipboard::Mode mode) {
    // Qt answers for its own clipboard from its own thread, which waits while we read: asking
    // X would only time out. Its copy is the exact string, lone surrogates included.
    const bool primary = mode == QClipboard::Selection;
    QClipboard& own = *QGuiApplication::clipboard();
    if (primary ? own.ownsSelection() : own.ownsClipboard()) {
        return own.text(mode);
    }
    const auto deadline = TClock::now() + timeout_;
    TConnection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        // The server turned a second connection away (too many clients): Qt's clipboard
        // still reads the text, only without our bound on the wait.
        return TQtClipboardReader().text(mode);
    }
    return TRead(std::move(connection), deadline, primary).text();
}

} // namespace textclean
