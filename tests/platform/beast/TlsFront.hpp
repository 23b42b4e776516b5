// A TLS front for tests: a certificate made on the spot, and a terminator on
// 127.0.0.1 that takes TLS links and relays their bytes, in the clear, to a
// plain port behind it (a facefold-server), as a deployed server's proxy does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace ff::testing {

/// A self-signed certificate and its key, both PEM.
struct TestCertificate {
    std::string certificate;
    std::string key;
};

/// A certificate for `altName` (OpenSSL's subjectAltName form: "IP:127.0.0.1",
/// "DNS:example.org"), valid from a minute ago for an hour; empty on failure.
inline TestCertificate MakeTestCertificate(const std::string& altName) {
    TestCertificate made;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    // Either call may have failed alone; both free functions accept null.
    if (key == nullptr || x509 == nullptr) {
        EVP_PKEY_free(key);
        X509_free(x509);
        return made;
    }
    // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(x509, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("facefold test"), -1, -1,
                               0);
    // Issuer and subject are the same and the certificate is signed with its own key, so it can be
    // trusted directly by placing it in a trust file.
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    bool extended = true;
    // The first extension lets the certificate stand as its own authority, the second carries the
    // name that a client compares with the host.
    for (const auto& [nid, value] : {std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")},
                                     std::pair{NID_subject_alt_name, altName}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        // `X509_add_ext` stores a copy, so the extension is freed here whether or not it was
        // added. After one failure `extended` stays false and nothing is signed.
        extended = extended && extension != nullptr && X509_add_ext(x509, extension, -1) == 1;
        X509_EXTENSION_free(extension);
    }
    // Signing comes last because the signature covers all the fields set above. The call returns
    // the signature's size, or 0 on failure.
    if (extended && X509_sign(x509, key, EVP_sha256()) > 0) {
        BIO* certificate = BIO_new(BIO_s_mem());
        BIO* privateKey = BIO_new(BIO_s_mem());
        // Both texts must be written before either is copied, so the result holds both or neither.
        if (PEM_write_bio_X509(certificate, x509) == 1 &&
            PEM_write_bio_PrivateKey(privateKey, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
            char* data = nullptr;
            // `data` points into the BIO's own memory, so it must be copied before the BIO is
            // freed.
            long size = BIO_get_mem_data(certificate, &data);
            made.certificate.assign(data, static_cast<std::size_t>(size));
            size = BIO_get_mem_data(privateKey, &data);
            made.key.assign(data, static_cast<std::size_t>(size));
        }
        BIO_free(certificate);
        BIO_free(privateKey);
    }
    X509_free(x509);
    EVP_PKEY_free(key);
    return made;
}

/// Takes TLS links on 127.0.0.1 (a free port) with `certificate` and relays
/// each one's bytes to `backendPort` on 127.0.0.1, on a thread of its own
/// until destroyed.
class TlsFront {
public:
    TlsFront(const TestCertificate& certificate, std::uint16_t backendPort)
        : backendPort_(backendPort), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        // These calls throw on bad PEM, such as the empty strings of a failed
        // `MakeTestCertificate`. No thread is running yet at that point, so there is none to join.
        tls_.use_certificate_chain(boost::asio::buffer(certificate.certificate));
        tls_.use_private_key(boost::asio::buffer(certificate.key), boost::asio::ssl::context::pem);
        // The first accept must be queued before the thread starts, because `run` returns at once
        // when it has no work.
        Accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TlsFront() {
        // Stopping makes `run` return without waiting for open links, which are cut off. The join
        // must come before the members are destroyed, since the handlers use them.
        io_.stop();
        thread_.join();
    }
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    // The acceptor was bound to port 0, so the port the system chose has to be read back.
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

private:
    using tcp = boost::asio::ip::tcp;
    using Secure = boost::asio::ssl::stream<tcp::socket>;

    // One link: the secure side, the plain side, and a buffer each way.
    struct Pair : std::enable_shared_from_this<Pair> {
        Pair(boost::asio::io_context& io, boost::asio::ssl::context& tls) : secure(io, tls), plain(io) {}
        Secure secure;
        tcp::socket plain;
        // Both directions run at the same time, so each needs its own buffer. No lock is needed,
        // as one thread runs all the handlers.
        char up[4096];
        char down[4096];

        void Start(std::uint16_t backendPort) {
            auto self = shared_from_this();
            // The server behind is contacted only after the handshake, so a client that refuses
            // the certificate causes no connection there.
            secure.async_handshake(boost::asio::ssl::stream_base::server, [self, backendPort](boost::system::error_code ec) {
                if (ec) return;
                self->plain.async_connect({boost::asio::ip::make_address("127.0.0.1"), backendPort},
                                          [self](boost::system::error_code connected) {
                                              if (connected) return;
                                              self->Pump(self->secure, self->plain, self->up, sizeof self->up);
                                              self->Pump(self->plain, self->secure, self->down, sizeof self->down);
                                          });
            });
        }
        // Bytes read from `from` are written to `to`, until either side ends.
        template <typename From, typename To>
        void Pump(From& from, To& to, char* buffer, std::size_t size) {
            auto self = shared_from_this();
            from.async_read_some(boost::asio::buffer(buffer, size),
                                 [self, &from, &to, buffer, size](boost::system::error_code ec, std::size_t n) {
                                     if (ec) return self->End();
                                     // `async_write` finishes when all `n` bytes are out, and only
                                     // then is the buffer read into again. A read of 1500 bytes
                                     // thus writes exactly 1500 before the next read starts.
                                     boost::asio::async_write(to, boost::asio::buffer(buffer, n),
                                                              [self, &from, &to, buffer, size](boost::system::error_code written,
                                                                                               std::size_t) {
                                                                  if (written) return self->End();
                                                                  self->Pump(from, to, buffer, size);
                                                              });
                                 });
        }
        // Closing both sockets makes the other direction's pending operation fail too, which
        // releases its hold on the pair. That direction then calls this again, and errors from the
        // second close are ignored.
        void End() {
            boost::system::error_code ignored;
            plain.close(ignored);
            secure.lowest_layer().close(ignored);
        }
    };

    void Accept() {
        // The pair exists before its client does, because the link is accepted straight into its
        // socket.
        auto pair = std::make_shared<Pair>(io_, tls_);
        acceptor_.async_accept(pair->secure.lowest_layer(), [this, pair](boost::system::error_code ec) {
            if (ec) return;
            pair->Start(backendPort_);
            // Queues the next accept, so several links can be relayed at once. An accept that
            // fails ends the chain.
            Accept();
        });
    }

    std::uint16_t backendPort_;
    // Declared before `acceptor_`, which is built from it.
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_{boost::asio::ssl::context::tls_server};
    tcp::acceptor acceptor_;
    std::thread thread_;
};

} // namespace ff::testing
