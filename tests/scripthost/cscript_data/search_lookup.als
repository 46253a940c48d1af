' A lookup script of the usual kind, against the test server at %SERVER%:
' a search page scraped through the browser, the best hit picked by Simil,
' track details read from XML through XMLHTTP, the cover address kept for
' GetAlbumCoverURL.
Option Explicit

Dim coverAddress

Function CellHTML(row, index)
    CellHTML = row.getElementsByTagName("td").item(index).innerHTML
End Function

Function CellText(row, index)
    CellText = TrimExtra(StripTags(CellHTML(row, index)))
End Function

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), rows, row, best, score, bestScore, request, xml
    UpdateStatus "Searching for " & sTitle
    Navigate "%SERVER%/search?q=" & FormatInternet(sArtist & " " & sTitle)
    WaitForURL "%SERVER%/search?q=" & FormatInternet(sArtist & " " & sTitle)

    Set rows = Web.Document.getElementsByTagName("tr")
    bestScore = -1
    For Each row In rows
        score = CScript.Simil(CellText(row, 1), sTitle)
        If score > bestScore Then
            bestScore = score
            Set best = row
        End If
    Next
    If bestScore < 0.5 Then
        GetTagInfo = Array(False)
        Exit Function
    End If

    Set request = CreateObject("MSXML2.XMLHTTP")
    request.open "GET", "%SERVER%/release/" & best.getAttribute("id") & ".xml", False
    request.send
    Set xml = CreateObject("MSXML2.DOMDocument")
    xml.async = False
    xml.loadXML request.responseText

    result(0) = True
    result(1) = CellText(best, 0)
    result(2) = CellText(best, 2)
    result(3) = CellText(best, 1)
    result(4) = xml.selectSingleNode("//number").text
    result(5) = xml.selectSingleNode("//genre").text
    result(6) = FindYear(StripTags(CellHTML(best, 3)))
    coverAddress = "%SERVER%" & xml.selectSingleNode("//cover").text
    UpdateStatus "Found " & result(3) & " (" & FormatNumber(bestScore, 2) & ")"
    GetTagInfo = result
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = coverAddress
End Function
