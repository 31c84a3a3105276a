// A stand-in for the HTTPS transport in the service-reply fuzz target: nothing goes on the network; every request
// is answered, at the next Pump, with the answer the target set (the fuzz input). Linked in place of the real
// transport, with the same interface.
#include <deque>
#include <utility>

#include "fake_https_transport.h"
#include "platform/services/https_transport.h"

namespace pl {

namespace fuzz {
HttpsTransport::Answer& NextAnswer() {
    static HttpsTransport::Answer answer;
    return answer;
}
}  // namespace fuzz

struct HttpsTransport::Impl {
    std::deque<Handler> waiting;
};

HttpsTransport::HttpsTransport(const ServicesConfig&, std::string, std::string) : impl_(std::make_unique<Impl>()) {}
HttpsTransport::~HttpsTransport() = default;

void HttpsTransport::Send(const std::string&, std::string, const std::string&, Handler onAnswer) {
    impl_->waiting.push_back(std::move(onAnswer));
}

void HttpsTransport::SendRetryingWhenBusy(const std::string& path, std::string body, const std::string& token,
                                          Handler onAnswer) {
    Send(path, std::move(body), token, std::move(onAnswer));
}

void HttpsTransport::Pump() {
    std::deque<Handler> due = std::move(impl_->waiting);
    impl_->waiting.clear();
    for (Handler& h : due) h(fuzz::NextAnswer());
}

std::size_t HttpsTransport::pending() const { return impl_->waiting.size(); }

std::string HttpsTransport::CheckedBaseUrl(std::string url) {
    if (url.rfind("https://", 0) != 0) return {};
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string HttpsTransport::EscapeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::string HttpsTransport::Printable(std::string_view s, std::size_t max) {
    std::string out;
    for (const char c : s) {
        if (out.size() >= max) break;
        out += (c > 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

}  // namespace pl
