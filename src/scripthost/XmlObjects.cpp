/*
 * Registers CreateObject factories for request and document objects under each accepted ProgID.
 * Every factory makes a new object bound to the one HttpClient.
 */
#include "scripthost/XmlObjects.h"

#include "scripthost/dom/XmlDocument.h"
#include "scripthost/http/XmlHttpRequest.h"

#include "vbscript/Engine.h"

void registerXmlObjects(vbs::Engine &engine, HttpClient &client)
{
    // request(flavour) returns a factory that captures the client by reference and the flavour by
    // value. Each ProgID of one family therefore yields the same kind of request over the shared
    // client.
    auto request = [&client](XmlHttpRequest::Flavour flavour) {
        return [&client, flavour]() -> vbs::ObjectRef { return std::make_shared<XmlHttpRequest>(client, flavour); };
    };
    for (const char *progId : {"MSXML2.XMLHTTP", "Microsoft.XMLHTTP", "MSXML2.XMLHTTP.3.0", "MSXML2.XMLHTTP.6.0"})
        engine.registerObjectFactory(QString::fromLatin1(progId), request(XmlHttpRequest::Flavour::XmlHttp));
    for (const char *progId : {"MSXML2.ServerXMLHTTP", "MSXML2.ServerXMLHTTP.3.0", "MSXML2.ServerXMLHTTP.6.0"})
        engine.registerObjectFactory(QString::fromLatin1(progId), request(XmlHttpRequest::Flavour::ServerXmlHttp));
    for (const char *progId : {"WinHttp.WinHttpRequest.5.1", "WinHttp.WinHttpRequest.5", "WinHttp.WinHttpRequest"})
        engine.registerObjectFactory(QString::fromLatin1(progId), request(XmlHttpRequest::Flavour::WinHttp));

    // All document ProgIDs, the free-threaded ones included, share this one factory and get the
    // same XmlDocument type.
    auto document = [&client]() -> vbs::ObjectRef { return std::make_shared<XmlDocument>(client); };
    for (const char *progId : {"MSXML2.DOMDocument", "Microsoft.XMLDOM", "MSXML2.DOMDocument.3.0",
                               "MSXML2.DOMDocument.6.0", "MSXML.DOMDocument", "MSXML2.FreeThreadedDOMDocument",
                               "MSXML2.FreeThreadedDOMDocument.3.0", "MSXML2.FreeThreadedDOMDocument.6.0"})
        engine.registerObjectFactory(QString::fromLatin1(progId), document);
}
