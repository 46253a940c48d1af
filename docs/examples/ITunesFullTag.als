' A lookup script that gives more than the six fields: the iTunes Search API
' again, now with the album artist, the disc, the totals and the release
' date in the eighth element of the result. A file that already carries a
' disc number keeps to songs of that disc.

Option Explicit

Dim SearchAddress : SearchAddress = "https://itunes.apple.com/search"

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(7), http, answer, song, more, disc
    result(0) = False
    GetTagInfo = result
    If sTitle = "" Then Exit Function

    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", SearchAddress & "?media=music&entity=song&limit=10&term=" _
        & FormatInternet(sArtist & " " & sTitle), False
    http.send
    If http.status <> 200 Then Exit Function

    ' The file's own tag, beyond the four arguments.
    disc = CurrentTag("discnumber")
    Set answer = ParseJson(http.responseText)
    For Each song In answer("results")
        If Simil(song("artistName"), sArtist) >= 0.7 And Simil(song("trackName"), sTitle) >= 0.7 _
                And (disc = "" Or CStr(song("discNumber")) = disc) Then
            result(0) = True
            result(1) = song("artistName")
            result(2) = song("collectionName")
            result(3) = song("trackName")
            result(4) = song("trackNumber")
            result(5) = song("primaryGenreName")
            result(6) = Left(song("releaseDate"), 4)

            Set more = CreateObject("Scripting.Dictionary")
            If song.Exists("collectionArtistName") Then
                more("albumartist") = song("collectionArtistName")
            Else
                more("albumartist") = song("artistName")
            End If
            more("discnumber") = song("discNumber")
            more("totaldiscs") = song("discCount")
            more("totaltracks") = song("trackCount")
            more("date") = Left(song("releaseDate"), 10)
            Set result(7) = more
            GetTagInfo = result
            Exit Function
        End If
    Next
End Function
