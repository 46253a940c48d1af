#pragma once

#include "scripthost/http/HttpRequest.h"
#include "scripthost/http/HttpResponse.h"

#include "vbscript/SimpleHostObject.h"

#include <QPointer>

class HttpClient;
class HttpTransfer;

// The request objects scripts create with CreateObject: MSXML2.XMLHTTP,
// MSXML2.ServerXMLHTTP and WinHttp.WinHttpRequest. open, setRequestHeader,
// send, abort, readyState, status, statusText, responseText (decoded by the
// declared charset, else UTF-8), responseBody (Byte array), responseXML,
// getResponseHeader, getAllResponseHeaders, waitForResponse, setTimeouts.
// Synchronous sends wait with the window alive; asynchronous ones advance
// readyState from the event loop (scripts poll it or call waitForResponse).
class XmlHttpRequest : public vbs::SimpleHostObject
{
public:
    enum class Flavour { XmlHttp, ServerXmlHttp, WinHttp };

    // Failures of a synchronous send, as the Windows objects number them.
    static constexpr qint32 kTimedOut = qint32(0x80072EE2);
    static constexpr qint32 kCannotConnect = qint32(0x80072EFD);
    static constexpr qint32 kBadUrl = qint32(0x80072EE6);
    static constexpr qint32 kResourceNotFound = qint32(0x800C0005);
    static constexpr qint32 kTooLarge = qint32(0x8007000E);
    static constexpr qint32 kPending = qint32(0x8000000A);
    static constexpr qint32 kNotOpened = qint32(0xC00C023F);

    XmlHttpRequest(HttpClient &client, Flavour flavour);
    ~XmlHttpRequest() override;

private:
    void registerMembers();
    void open(vbs::Args args);
    void send(const vbs::Variant &body);
    void onFinished(HttpTransfer *transfer);
    void finishWith(HttpResponse response);
    QString responseText();
    QByteArray responseBytes() const;
    bool waitForResponse(int maxMilliseconds);
    void abort();
    void requireDone() const;
    vbs::Variant responseXml() const;
    [[noreturn]] void raiseFailure() const;

    HttpClient &m_client;
    Flavour m_flavour;
    HttpRequest m_request;
    bool m_async = true;
    int m_readyState = 0;
    QPointer<HttpTransfer> m_transfer;
    HttpResponse m_response;
    QString m_text;           // the answer's text, once it replaced the bytes
    bool m_bodyIsText = false;
    int m_receiveTimeoutMs = 0;
};
