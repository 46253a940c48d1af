#pragma once

class HttpClient;
namespace vbs {
class Engine;
}

// Makes CreateObject give the request and document objects scripts for
// today's services use:
//   MSXML2.XMLHTTP, Microsoft.XMLHTTP, MSXML2.XMLHTTP.3.0/.6.0
//   MSXML2.ServerXMLHTTP, MSXML2.ServerXMLHTTP.3.0/.6.0
//   WinHttp.WinHttpRequest.5.1 (also .5, and without a version)
//   MSXML2.DOMDocument, Microsoft.XMLDOM, MSXML2.DOMDocument.3.0/.6.0,
//   MSXML2.FreeThreadedDOMDocument (.3.0/.6.0)
// Every object transfers through `client`, which must outlive the engine.
void registerXmlObjects(vbs::Engine &engine, HttpClient &client);
