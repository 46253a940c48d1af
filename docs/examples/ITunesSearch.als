' A lookup script that reads a JSON answer: the iTunes Search API. It asks
' for songs by the artist and title, and takes the first song whose artist
' and title are like the file's.

Option Explicit

Dim SearchAddress : SearchAddress = "https://itunes.apple.com/search"

Dim CoverAddress : CoverAddress = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), http, answer, song
    result(0) = False
    GetTagInfo = result
    If sTitle = "" Then Exit Function

    UpdateStatus "iTunes: " & sArtist & " - " & sTitle
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", SearchAddress & "?media=music&entity=song&limit=10&term=" _
        & FormatInternet(sArtist & " " & sTitle), False
    On Error Resume Next
    http.send
    If Err.Number <> 0 Then
        UpdateStatus "iTunes cannot be reached: " & Err.Description
        Exit Function
    End If
    On Error GoTo 0
    If http.status <> 200 Then
        UpdateStatus "iTunes answered " & http.status & " " & http.statusText
        Exit Function
    End If

    Set answer = ParseJson(http.responseText)
    For Each song In answer("results")
        If IsLike(song("artistName"), sArtist) And IsLike(Cleaned(song("trackName")), Cleaned(sTitle)) Then
            result(0) = True
            result(1) = song("artistName")
            result(2) = song("collectionName")
            result(3) = song("trackName")
            result(4) = song("trackNumber")
            result(5) = song("primaryGenreName")
            result(6) = Left(song("releaseDate"), 4)
            ' The store's pictures come in any size the address names.
            CoverAddress = Replace(song("artworkUrl100"), "100x100bb", "600x600bb")
            GetTagInfo = result
            Exit Function
        End If
    Next
    UpdateStatus "iTunes: nothing found"
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverAddress
End Function

' The title without a guest in brackets: "Song (feat. Somebody)" gives "Song".
Function Cleaned(title)
    Dim re
    Set re = New RegExp
    re.Pattern = "\s*[\(\[](feat\.|ft\.|featuring)[^\)\]]*[\)\]]"
    re.IgnoreCase = True
    Cleaned = re.Replace(title, "")
End Function

Function IsLike(found, wanted)
    IsLike = wanted = "" Or Simil(found, wanted) >= 0.7
End Function
