' A lookup script that reads a web page: it asks the search page of an
' (imaginary) music site for the artist and title, and takes the first row
' of the result table whose artist and song are like the file's.

Option Explicit

Dim SiteAddress : SiteAddress = "https://music.example.org/"

' Kept for GetAlbumCoverURL, which Vodovev calls after a success.
Dim CoverAddress : CoverAddress = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), row, cells
    result(0) = False
    GetTagInfo = result
    If sTitle = "" Then Exit Function

    UpdateStatus "Example Music: " & sArtist & " - " & sTitle
    ' Navigate (CScript's) loads the page and waits until it is complete.
    Navigate SiteAddress & "search?q=" & FormatInternet(sArtist & " " & sTitle)

    For Each row In Web.Document.getElementsByTagName("tr")
        Set cells = row.getElementsByTagName("td")
        If cells.length = 7 Then
            If IsLike(CellText(cells, "artist"), sArtist) And IsLike(CellText(cells, "title"), sTitle) Then
                result(0) = True
                result(1) = CellText(cells, "artist")
                result(2) = CellText(cells, "album")
                ' The site puts a dash after some titles; TrimExtra cuts it.
                result(3) = TrimExtra(CellText(cells, "title"))
                result(4) = CellText(cells, "track")
                result(5) = CellText(cells, "genre")
                result(6) = FindYear(CellText(cells, "date"))
                CoverAddress = cells(6).getElementsByTagName("img")(0).src
                GetTagInfo = result
                Exit Function
            End If
        End If
    Next
    UpdateStatus "Example Music: nothing found"
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverAddress
End Function

' The text of the cell with this class.
Function CellText(cells, className)
    Dim cell
    CellText = ""
    For Each cell In cells
        If cell.className = className Then CellText = Trim(cell.innerText)
    Next
End Function

Function IsLike(found, wanted)
    IsLike = wanted = "" Or Simil(LCase(found), LCase(wanted)) >= 0.7
End Function
