' Vodovev lookup script: the iTunes Search API (https://itunes.apple.com).
'
' Searches Apple's store catalogue for the song by artist and title (no key
' needed) and fills artist, album, title, track, genre and year from the
' candidate most like the tag, preferring the song on an album over the same
' song on a single or a various-artists compilation. The cover is the
' store's artwork in the size the user chose (CoverSize).

Option Explicit

' Where the service answers; a copy of it elsewhere works the same.
Dim SearchAddress : SearchAddress = "https://itunes.apple.com/search"

Const MinimumTitleLikeness = 0.6
Const MinimumArtistLikeness = 0.7

Dim CoverURL : CoverURL = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), artist, title, answer, song
    result(0) = False
    GetTagInfo = result
    CoverURL = ""

    artist = Trim(sArtist)
    title = Trim(sTitle)
    If artist = "" Or title = "" Then GuessFromFileName sPath, artist, title
    If artist = "" Or title = "" Then Exit Function

    UpdateStatus "iTunes: " & artist & " - " & title
    If Not FetchSongs(artist & " " & title, answer) Then Exit Function

    Set song = BestSong(answer("results"), artist, title, Trim(sAlbum))
    If song Is Nothing Then
        UpdateStatus "iTunes: nothing found"
        Exit Function
    End If

    result(0) = True
    result(1) = TextOf(song, "artistName")
    result(2) = TextOf(song, "collectionName")
    result(3) = TextOf(song, "trackName")
    result(4) = TextOf(song, "trackNumber")
    result(5) = TextOf(song, "primaryGenreName")
    result(6) = Left(TextOf(song, "releaseDate"), 4)
    CoverURL = Replace(TextOf(song, "artworkUrl100"), "/100x100bb.", "/" & ArtworkSize() & "bb.")
    GetTagInfo = result
End Function

' The store scales its artwork to the size asked for in the address; its
' largest pictures are 3000 pixels, which stands for the original.
Function ArtworkSize()
    Dim pixels
    pixels = CoverSize()
    If pixels = "original" Then pixels = "3000"
    ArtworkSize = pixels & "x" & pixels
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverURL
End Function

' "Artist - Title.mp3" fills what the tag lacks.
Sub GuessFromFileName(sPath, artist, title)
    Dim name, dash
    name = Mid(sPath, InStrRev(sPath, "/") + 1)
    If LCase(Right(name, 4)) = ".mp3" Then name = Left(name, Len(name) - 4)
    name = Replace(name, "_", " ")
    dash = InStr(name, " - ")
    If dash = 0 Then Exit Sub
    If artist = "" Then artist = Trim(Left(name, dash - 1))
    If title = "" Then title = Trim(Mid(name, dash + 3))
End Sub

' The store's answer as a parsed object; False, with a status line saying
' why, when the service cannot be reached or answers with an error.
Function FetchSongs(terms, answer)
    Dim http, url
    FetchSongs = False
    url = SearchAddress & "?term=" & UrlEncode(terms) & "&media=music&entity=song&limit=25"
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", url, False
    http.send
    If Err.Number <> 0 Then
        UpdateStatus "iTunes cannot be reached: " & Err.Description
        Exit Function
    End If
    If http.status <> 200 Then
        UpdateStatus "iTunes answered " & http.status & " " & http.statusText
        Exit Function
    End If
    Set answer = ParseJson(http.responseText)
    If Err.Number <> 0 Then
        UpdateStatus "iTunes sent an answer that is not JSON"
        Exit Function
    End If
    On Error GoTo 0
    If Not answer.Exists("results") Then Exit Function
    FetchSongs = True
End Function

' The song most like the tag's artist and title, with the tag's album
' winning, then an album release over a single or a compilation.
Function BestSong(songs, artist, title, album)
    Dim song, score, bestScore
    Set BestSong = Nothing
    bestScore = -1
    For Each song In songs
        If TextOf(song, "kind") = "song" Then
            score = SongScore(song, artist, title, album)
            If score > bestScore Then
                bestScore = score
                Set BestSong = song
            End If
        End If
    Next
End Function

' Below zero when the song is not the one asked for; otherwise the higher
' the better: likeness first, then the kind of release.
Function SongScore(song, artist, title, album)
    Dim titleLikeness, artistLikeness
    titleLikeness = Likeness(TextOf(song, "trackName"), title)
    artistLikeness = Likeness(TextOf(song, "artistName"), artist)
    If titleLikeness < MinimumTitleLikeness Or artistLikeness < MinimumArtistLikeness Then
        SongScore = -1
        Exit Function
    End If
    SongScore = titleLikeness + artistLikeness + ReleaseKindBonus(song)
    If album <> "" Then
        If Likeness(TextOf(song, "collectionName"), album) >= 0.8 Then SongScore = SongScore + 4
    End If
End Function

' iTunes names singles "Title - Single" and EPs "Name - EP"; compilations
' carry the collection artist "Various Artists".
Function ReleaseKindBonus(song)
    Dim collection
    collection = TextOf(song, "collectionName")
    If LCase(TextOf(song, "collectionArtistName")) = "various artists" Then
        ReleaseKindBonus = 0
    ElseIf Right(collection, 9) = " - Single" Then
        ReleaseKindBonus = 1
    ElseIf Right(collection, 5) = " - EP" Then
        ReleaseKindBonus = 1.5
    Else
        ReleaseKindBonus = 2
    End If
End Function

' Likeness of two names, ignoring case and a "(feat. X)" or "[Live]" part
' that only one of them has.
Function Likeness(found, wanted)
    Likeness = Simil(LCase(found), LCase(wanted))
    Dim plain
    plain = Simil(LCase(WithoutBrackets(found)), LCase(WithoutBrackets(wanted)))
    If plain > Likeness Then Likeness = plain
End Function

Function WithoutBrackets(text)
    Dim pattern
    Set pattern = New RegExp
    pattern.Pattern = "\s*[\(\[][^\)\]]*[\)\]]"
    pattern.Global = True
    WithoutBrackets = Trim(pattern.Replace(text, ""))
End Function

' A member of a parsed JSON object as text; empty when it is missing or null.
Function TextOf(item, key)
    TextOf = ""
    If Not item.Exists(key) Then Exit Function
    If IsNull(item(key)) Then Exit Function
    TextOf = CStr(item(key))
End Function

' Percent-encodes the UTF-8 bytes of everything but letters, digits and - _ . *;
' spaces become "+", as the service asks.
Function UrlEncode(text)
    Dim i, code, low
    UrlEncode = ""
    i = 1
    Do While i <= Len(text)
        code = AscW(Mid(text, i, 1))
        If code < 0 Then code = code + 65536
        If code >= &HD800& And code <= &HDBFF& And i < Len(text) Then
            low = AscW(Mid(text, i + 1, 1))
            If low < 0 Then low = low + 65536
            code = &H10000& + (code - &HD800&) * 1024 + (low - &HDC00&)
            i = i + 1
        End If
        If (code >= 48 And code <= 57) Or (code >= 65 And code <= 90) Or (code >= 97 And code <= 122) _
           Or code = 45 Or code = 95 Or code = 46 Or code = 42 Then
            UrlEncode = UrlEncode & ChrW(code)
        ElseIf code = 32 Then
            UrlEncode = UrlEncode & "+"
        ElseIf code < &H80& Then
            UrlEncode = UrlEncode & Hex2(code)
        ElseIf code < &H800& Then
            UrlEncode = UrlEncode & Hex2(&HC0& + code \ 64) & Hex2(&H80& + (code And 63))
        ElseIf code < &H10000& Then
            UrlEncode = UrlEncode & Hex2(&HE0& + code \ 4096) & Hex2(&H80& + ((code \ 64) And 63)) _
                        & Hex2(&H80& + (code And 63))
        Else
            UrlEncode = UrlEncode & Hex2(&HF0& + code \ 262144) & Hex2(&H80& + ((code \ 4096) And 63)) _
                        & Hex2(&H80& + ((code \ 64) And 63)) & Hex2(&H80& + (code And 63))
        End If
        i = i + 1
    Loop
End Function

Function Hex2(byteValue)
    Hex2 = "%" & Right("0" & Hex(byteValue), 2)
End Function
