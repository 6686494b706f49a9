#include "platform/qt/QtRoomTransport.h"

#include <QAbstractSocket>
#include <QString>
#include <QUrl>
#include <QWebSocket>

namespace quarnix::platform::qt {

QtRoomTransport::~QtRoomTransport() {
    close();
}

void QtRoomTransport::open(const std::string& url, Sink sink) {
    close();
    sink_ = std::move(sink);
    const std::uint64_t generation = ++generation_;
    opened_ = false;
    socket_ = new QWebSocket();
    QWebSocket* socket = socket_;
    // The socket itself is the context of every connection: they end with it.
    QObject::connect(socket, &QWebSocket::connected, socket, [this, generation] {
        opened_ = true;
        deliver(generation, {Event::Kind::Opened, {}});
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [this, generation](const QString& text) {
                         deliver(generation, {Event::Kind::Text, text.toStdString()});
                     });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, generation, socket] {
        deliver(generation, {Event::Kind::Closed, socket->errorString().toStdString()});
    });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(socket, &QWebSocket::errorOccurred, socket,
                     [this, generation, socket](QAbstractSocket::SocketError) {
#else
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [this, generation, socket](QAbstractSocket::SocketError) {
#endif
                         // A connection that never opened ends here; an open one also reports disconnected.
                         if (!opened_)
                             deliver(generation, {Event::Kind::Closed, socket->errorString().toStdString()});
                     });
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || (address.scheme() != "ws" && address.scheme() != "wss")) {
        deliver(generation, {Event::Kind::Closed, "not a ws:// address: " + url});
        return;
    }
    socket->open(address);
}

void QtRoomTransport::send(const std::string& text) {
    if (socket_ && opened_) socket_->sendTextMessage(QString::fromStdString(text));
}

void QtRoomTransport::close() {
    ++generation_;
    opened_ = false;
    if (!socket_) return;
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    QObject::disconnect(socket, nullptr, socket, nullptr);
    socket->close();
    // Not deleted here: close() may be called from inside one of the socket's own signals.
    socket->deleteLater();
}

void QtRoomTransport::deliver(std::uint64_t generation, const Event& event) {
    if (generation != generation_) return;
    if (event.kind == Event::Kind::Closed) {
        // Exactly one end per connection.
        ++generation_;
        opened_ = false;
    }
    if (sink_) {
        Sink sink = sink_;
        sink(event);
    }
}

} // namespace quarnix::platform::qt
