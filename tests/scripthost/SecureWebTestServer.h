#pragma once

// The loopback test server speaking HTTPS, with the self-signed certificate
// of tests/data/web (made for the address 127.0.0.1). No client trusts it
// unless a test says so with TrustedTestCertificate.

#include "WebTestServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

class SecureWebTestServer : public WebTestServer
{
public:
    SecureWebTestServer() : WebTestServer(makeServer(), QStringLiteral("https")) {}

    static QSslCertificate certificate() { return QSslCertificate(readTestFile("selfsigned-cert.pem")); }

private:
    static QByteArray readTestFile(const char *name)
    {
        QFile file(QStringLiteral(VODOVEV_TEST_DATA "/web/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static std::unique_ptr<QTcpServer> makeServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate());
        tls.setPrivateKey(QSslKey(readTestFile("selfsigned-key.pem"), QSsl::Rsa));
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        return server;
    }
};

// While it lives, every TLS connection the test program opens also accepts
// the test server's certificate as a certificate authority, beside the
// system's. Verification itself stays as it is: the name in the certificate
// must still match, and an unknown certificate is still refused.
class TrustedTestCertificate
{
public:
    TrustedTestCertificate() : m_before(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_before;
        trusting.addCaCertificate(SecureWebTestServer::certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedTestCertificate() { QSslConfiguration::setDefaultConfiguration(m_before); }

    TrustedTestCertificate(const TrustedTestCertificate &) = delete;
    TrustedTestCertificate &operator=(const TrustedTestCertificate &) = delete;

private:
    QSslConfiguration m_before;
};
