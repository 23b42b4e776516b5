#include "platform/web/WebSocketTransport.hpp"

#include <string>
#include <utility>

#include <emscripten/websocket.h>

namespace ff::web {

namespace {

class WebSocketTransport final : public net::Transport {
public:
    ~WebSocketTransport() override { Close(); }

    void Open(const std::string& url, net::TransportEvents& events) override {
        Close();
        events_ = &events;
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        // The browser refuses an address it cannot read (and a page on https refuses ws://) at once.
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            events.OnClosed("the browser refused " + url);
            return;
        }
        socket_ = socket;
        ended_ = false;
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
    }

    void Send(std::string text) override {
        if (socket_ <= 0 || !open_) return;
        emscripten_websocket_send_utf8_text(socket_, text.c_str());
    }

    void Close() override {
        if (socket_ <= 0) return;
        // Deleting takes the socket's callbacks away: nothing is reported after this.
        emscripten_websocket_close(socket_, 1000, "bye");
        emscripten_websocket_delete(socket_);
        socket_ = 0;
        open_ = false;
    }

private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto& transport = *static_cast<WebSocketTransport*>(self);
        transport.open_ = true;
        transport.events_->OnOpen();
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        auto& transport = *static_cast<WebSocketTransport*>(self);
        // The protocol is text alone; numBytes counts the text's terminating zero.
        if (event->isText && event->numBytes > 0)
            transport.events_->OnMessage(std::string(reinterpret_cast<const char*>(event->data), event->numBytes - 1));
        return EM_TRUE;
    }

    // A browser follows an error with a close, which tells more; some
    // WebSocket implementations send the error alone (a refused connection):
    // either ends the link, once.
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        static_cast<WebSocketTransport*>(self)->End("the connection failed");
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
        std::string reason = "closed (" + std::to_string(event->code) + ")";
        if (event->reason[0] != '\0') reason += ": " + std::string(event->reason);
        static_cast<WebSocketTransport*>(self)->End(std::move(reason));
        return EM_TRUE;
    }

    void End(std::string reason) {
        open_ = false;
        if (ended_) return;
        ended_ = true;
        events_->OnClosed(std::move(reason));
    }

    net::TransportEvents* events_ = nullptr;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    bool open_ = false;
    bool ended_ = false; // the loss is reported once
};

} // namespace

std::unique_ptr<net::Transport> MakeWebSocketTransport() { return std::make_unique<WebSocketTransport>(); }

net::TransportFactory WebSocketTransportFactory() {
    if (!emscripten_websocket_is_supported()) return {};
    return [] { return MakeWebSocketTransport(); };
}

} // namespace ff::web
