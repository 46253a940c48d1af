' Vodovev lookup script: the Deezer API (https://api.deezer.com).
'
' Searches Deezer's catalogue for the song by artist and title (no key
' needed), then reads the album for its genre, date and kind, and the track
' for its position. Picks the candidate most like the tag, preferring the
' song on an album over a single or a compilation. The cover is the album's
' picture nearest the size the user chose (CoverSize).
'
' Deezer answers errors inside a normal answer ({"error":{...}}); over its
' limit of about 50 requests in 5 seconds it says "Quota limit exceeded".

Option Explicit

' Where the service answers; a copy of it elsewhere works the same.
Dim ApiAddress : ApiAddress = "https://api.deezer.com/"

Const MinimumTitleLikeness = 0.6
Const MinimumArtistLikeness = 0.7
' How many of the likeliest hits have their album read to find its kind.
Const AlbumsCompared = 3

Dim CoverURL : CoverURL = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), artist, title, hits, hit, album, track
    result(0) = False
    GetTagInfo = result
    CoverURL = ""

    artist = Trim(sArtist)
    title = Trim(sTitle)
    If artist = "" Or title = "" Then GuessFromFileName sPath, artist, title
    If artist = "" Or title = "" Then Exit Function

    UpdateStatus "Deezer: " & artist & " - " & title
    If Not SearchHits(artist, title, hits) Then Exit Function
    If Not ChooseHit(hits, artist, title, Trim(sAlbum), hit, album) Then
        UpdateStatus "Deezer: nothing found"
        Exit Function
    End If
    If Not FetchJson("track/" & hit("id"), track) Then Exit Function

    result(0) = True
    result(1) = hit("artist")("name")
    result(2) = TextOf(album, "title")
    result(3) = TextOf(hit, "title")
    result(4) = TextOf(track, "track_position")
    result(5) = FirstGenre(album)
    result(6) = Left(TextOf(album, "release_date"), 4)
    CoverURL = TextOf(album, CoverField())
    If CoverURL = "" Then CoverURL = TextOf(album, "cover_xl")
    GetTagInfo = result
End Function

' The album's picture nearest the size the user chose (CoverSize): Deezer
' offers 250 (cover_medium), 500 (cover_big) and 1000 pixels (cover_xl);
' an answer without the size asked for gives its largest.
Function CoverField()
    Select Case CoverSize()
        Case "250" : CoverField = "cover_medium"
        Case "500" : CoverField = "cover_big"
        Case Else : CoverField = "cover_xl"
    End Select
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

' The search hits: first by artist and track fields, then, when the fields
' find nothing, by plain words (field searches are known to miss at times).
Function SearchHits(artist, title, hits)
    Dim answer
    SearchHits = False
    If Not FetchJson("search?q=" & FormatInternet("artist:""" & artist & """ track:""" & title & """"), answer) Then Exit Function
    If UBound(answer("data")) < 0 Then
        If Not FetchJson("search?q=" & FormatInternet(artist & " " & title), answer) Then Exit Function
    End If
    hits = answer("data")
    SearchHits = True
End Function

' The hit most like the tag; among the likeliest few, the one on an album
' (or on the tag's album) wins over singles and compilations. `album` is the
' chosen hit's album as Deezer describes it.
Function ChooseHit(hits, artist, title, tagAlbum, hit, album)
    Dim ranked, i, candidate, details, score, bestScore
    ChooseHit = False
    ranked = RankedHits(hits, artist, title)
    bestScore = -1
    For i = 0 To UBound(ranked)
        If i >= AlbumsCompared Then Exit For
        Set candidate = ranked(i)
        If Not FetchJson("album/" & candidate("album")("id"), details) Then Exit Function
        score = AlbumKindScore(details)
        If tagAlbum <> "" Then
            If Likeness(TextOf(details, "title"), tagAlbum) >= 0.8 Then score = score + 10
        End If
        If score > bestScore Then
            bestScore = score
            Set hit = candidate
            Set album = details
        End If
    Next
    ChooseHit = (bestScore >= 0)
End Function

' The hits whose artist and title are like the tag's, likeliest first.
Function RankedHits(hits, artist, title)
    Dim kept(), scores(), count, candidate, value, i, j, swap
    count = 0
    ReDim kept(UBound(hits) + 1)
    ReDim scores(UBound(hits) + 1)
    For Each candidate In hits
        value = HitLikeness(candidate, artist, title)
        If value >= 0 Then
            ' Insertion keeps the list sorted, likeliest first, and stable.
            i = count
            Do While i > 0
                If scores(i - 1) >= value Then Exit Do
                Set kept(i) = kept(i - 1)
                scores(i) = scores(i - 1)
                i = i - 1
            Loop
            Set kept(i) = candidate
            scores(i) = value
            count = count + 1
        End If
    Next
    If count = 0 Then
        RankedHits = Array()
    Else
        ReDim Preserve kept(count - 1)
        RankedHits = kept
    End If
End Function

Function HitLikeness(candidate, artist, title)
    Dim titleLikeness, artistLikeness
    HitLikeness = -1
    If TextOf(candidate, "type") <> "track" Then Exit Function
    titleLikeness = Likeness(TextOf(candidate, "title"), title)
    artistLikeness = Likeness(candidate("artist")("name"), artist)
    If titleLikeness < MinimumTitleLikeness Or artistLikeness < MinimumArtistLikeness Then Exit Function
    ' Likeness counts for little against the album's kind: a hit only a
    ' little less like the tag may still be the album's.
    HitLikeness = Round(titleLikeness + artistLikeness, 1)
End Function

' Albums first, then EPs, then singles; compilations (by their kind or by
' their artist "Various Artists") last.
Function AlbumKindScore(details)
    Dim kind, albumArtist
    kind = LCase(TextOf(details, "record_type"))
    albumArtist = ""
    If details.Exists("artist") Then albumArtist = LCase(TextOf(details("artist"), "name"))
    If albumArtist = "various artists" Or kind = "compile" Then
        AlbumKindScore = 0
    ElseIf kind = "single" Then
        AlbumKindScore = 1
    ElseIf kind = "ep" Then
        AlbumKindScore = 2
    Else
        AlbumKindScore = 3
    End If
End Function

Function FirstGenre(album)
    Dim genres
    FirstGenre = ""
    If Not album.Exists("genres") Then Exit Function
    genres = album("genres")("data")
    If UBound(genres) >= 0 Then FirstGenre = TextOf(genres(0), "name")
End Function

' One answer of the API as a parsed object. False, with a status line saying
' why, when Deezer cannot be reached, answers with an HTTP error or with an
' error object.
Function FetchJson(path, answer)
    Dim http, problem
    FetchJson = False
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", ApiAddress & path, False
    http.send
    If Err.Number <> 0 Then
        UpdateStatus "Deezer cannot be reached: " & Err.Description
        Exit Function
    End If
    If http.status <> 200 Then
        UpdateStatus "Deezer answered " & http.status & " " & http.statusText
        Exit Function
    End If
    Set answer = ParseJson(http.responseText)
    If Err.Number <> 0 Then
        UpdateStatus "Deezer sent an answer that is not JSON"
        Exit Function
    End If
    On Error GoTo 0
    If answer.Exists("error") Then
        Set problem = answer("error")
        If TextOf(problem, "code") = "4" Then
            UpdateStatus "Deezer: request limit reached, try again in a few seconds"
        Else
            UpdateStatus "Deezer: " & TextOf(problem, "message")
        End If
        Exit Function
    End If
    FetchJson = True
End Function

' Likeness of two names, ignoring case and a "(feat. X)" or "[Live]" part
' that only one of them has.
Function Likeness(found, wanted)
    Dim plain
    Likeness = Simil(LCase(found), LCase(wanted))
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
