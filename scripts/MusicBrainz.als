' Vodovev lookup script: MusicBrainz (https://musicbrainz.org).
'
' Looks the recording up by the title and artist of the file's current tag
' (or, when the tag has no title, by a file name such as "Artist - Title.mp3")
' and fills artist, album, title, track, genre and year from the best match.
' The album cover comes from the Cover Art Archive when the release has a
' front picture there.
'
' MusicBrainz asks every program for a User-Agent that names it and a way to
' reach its makers, and for at most one request a second; an answer of 503
' means "too fast", and the script waits and asks again.

Option Explicit

' Where the services answer; a copy of them elsewhere works the same.
Dim MusicBrainzAddress : MusicBrainzAddress = "https://musicbrainz.org/ws/2/"
Dim CoverArtAddress : CoverArtAddress = "https://coverartarchive.org/"

Const ScriptUserAgent = "Vodovev-MusicBrainz/1.0 ( https://github.com/vodovev/vodovev )"
Const Namespaces = "xmlns:mb='http://musicbrainz.org/ns/mmd-2.0#' xmlns:ext='http://musicbrainz.org/ns/ext#-2.0'"
Const MinimumScore = 70
Const MinimumTitleLikeness = 0.6
Const MinimumArtistLikeness = 0.5
Const RetriesWhenBusy = 2

Dim CoverURL : CoverURL = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), artist, title, doc, recording, release
    result(0) = False
    GetTagInfo = result

    artist = Trim(sArtist)
    title = Trim(sTitle)
    If title = "" Then GuessFromFileName sPath, artist, title
    If title = "" Then Exit Function

    UpdateStatus "MusicBrainz: " & artist & " - " & title
    Set doc = FetchXml(MusicBrainzAddress & "recording?limit=10&query=" & UrlEncode(SearchQuery(artist, title)))
    If doc Is Nothing Then Exit Function

    Set recording = BestRecording(doc, artist, title)
    If recording Is Nothing Then
        UpdateStatus "MusicBrainz: nothing found"
        Exit Function
    End If

    result(1) = ArtistCredit(recording)
    result(3) = NodeText(recording, "mb:title")
    result(5) = GenreOf(recording)
    result(6) = Left(NodeText(recording, "mb:first-release-date"), 4)

    Set release = BestRelease(recording, Trim(sAlbum))
    If Not release Is Nothing Then
        result(2) = NodeText(release, "mb:title")
        result(4) = TrackNumberOn(release)
        If result(6) = "" Then result(6) = Left(NodeText(release, "mb:date"), 4)
        CoverURL = FrontCoverOf(release.getAttribute("id"))
    End If

    result(0) = True
    GetTagInfo = result
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverURL
End Function

' "Artist - Title.mp3" gives both; "Title.mp3" gives the title.
Sub GuessFromFileName(sPath, artist, title)
    Dim name, dash
    name = Mid(sPath, InStrRev(sPath, "/") + 1)
    If LCase(Right(name, 4)) = ".mp3" Then name = Left(name, Len(name) - 4)
    name = Replace(name, "_", " ")
    dash = InStr(name, " - ")
    If dash > 0 Then
        If artist = "" Then artist = Trim(Left(name, dash - 1))
        title = Trim(Mid(name, dash + 3))
    Else
        title = Trim(name)
    End If
End Sub

Function SearchQuery(artist, title)
    SearchQuery = "recording:""" & LuceneEscape(title) & """"
    If artist <> "" Then SearchQuery = SearchQuery & " AND artist:""" & LuceneEscape(artist) & """"
End Function

Function LuceneEscape(text)
    Dim specials, i, c
    specials = "+-&|!(){}[]^""~*?:\/"
    LuceneEscape = ""
    For i = 1 To Len(text)
        c = Mid(text, i, 1)
        If InStr(specials, c) > 0 Then LuceneEscape = LuceneEscape & "\"
        LuceneEscape = LuceneEscape & c
    Next
End Function

' Percent-encodes the UTF-8 bytes of everything but letters, digits and - _ . ~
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
           Or code = 45 Or code = 95 Or code = 46 Or code = 126 Then
            UrlEncode = UrlEncode & ChrW(code)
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

' The answer as an XML document, or Nothing when the service had none.
Function FetchXml(url)
    Dim http, attempt, doc
    Set FetchXml = Nothing
    For attempt = 0 To RetriesWhenBusy
        Set http = CreateObject("MSXML2.XMLHTTP")
        http.open "GET", url, False
        http.setRequestHeader "User-Agent", ScriptUserAgent
        http.setRequestHeader "Accept", "application/xml"
        http.send
        If http.status <> 503 Then Exit For
        UpdateStatus "MusicBrainz is busy, asking again"
        Pause 1.5
    Next
    If http.status <> 200 Then
        UpdateStatus "MusicBrainz answered " & http.status & " " & http.statusText
        Exit Function
    End If
    Set doc = CreateObject("MSXML2.DOMDocument")
    doc.async = False
    doc.setProperty "SelectionLanguage", "XPath"
    doc.setProperty "SelectionNamespaces", Namespaces
    If doc.loadXML(http.responseText) Then Set FetchXml = doc
End Function

Sub Pause(seconds)
    Dim deadline
    deadline = Timer + seconds
    If deadline >= 86400 Then deadline = deadline - 86400
    Do While Timer < deadline
    Loop
End Sub

' The first recording, in the service's order of relevance, that scores well
' and whose title and artist are like the ones asked for.
Function BestRecording(doc, artist, title)
    Dim recording, score
    Set BestRecording = Nothing
    For Each recording In doc.selectNodes("/mb:metadata/mb:recording-list/mb:recording")
        score = recording.getAttribute("ext:score")
        If IsNull(score) Then score = 0
        If CLng(score) >= MinimumScore And Likeness(NodeText(recording, "mb:title"), title) >= MinimumTitleLikeness Then
            If artist = "" Or Likeness(ArtistCredit(recording), artist) >= MinimumArtistLikeness Then
                Set BestRecording = recording
                Exit Function
            End If
        End If
    Next
End Function

Function Likeness(a, b)
    Likeness = Simil(LCase(a), LCase(b))
End Function

' The credited names with their join phrases ("A feat. B").
Function ArtistCredit(recording)
    Dim credit, name
    ArtistCredit = ""
    For Each credit In recording.selectNodes("mb:artist-credit/mb:name-credit")
        name = NodeText(credit, "mb:name")
        If name = "" Then name = NodeText(credit, "mb:artist/mb:name")
        ArtistCredit = ArtistCredit & name & credit.getAttribute("joinphrase")
    Next
End Function

' The release named like the album of the tag, else the first official
' studio album, else the first official album of any kind, else the first
' release.
Function BestRelease(recording, album)
    Dim release, releases
    Set releases = recording.selectNodes("mb:release-list/mb:release")
    Set BestRelease = Nothing
    If releases.length = 0 Then Exit Function
    If album <> "" Then
        For Each release In releases
            If Likeness(NodeText(release, "mb:title"), album) >= 0.8 Then
                Set BestRelease = release
                Exit Function
            End If
        Next
    End If
    Set BestRelease = OfficialAlbum(releases, False)
    If BestRelease Is Nothing Then Set BestRelease = OfficialAlbum(releases, True)
    If BestRelease Is Nothing Then Set BestRelease = releases.item(0)
End Function

' The first official album; compilations, live albums and the like only when
' `anyKind` is set.
Function OfficialAlbum(releases, anyKind)
    Dim release
    Set OfficialAlbum = Nothing
    For Each release In releases
        If NodeText(release, "mb:status") = "Official" _
           And NodeText(release, "mb:release-group/mb:primary-type") = "Album" Then
            If anyKind Or release.selectSingleNode("mb:release-group/mb:secondary-type-list") Is Nothing Then
                Set OfficialAlbum = release
                Exit Function
            End If
        End If
    Next
End Function

' The number printed on the release, or the position on its medium.
Function TrackNumberOn(release)
    Dim number, trackList, offset
    number = NodeText(release, "mb:medium-list/mb:medium/mb:track-list/mb:track/mb:number")
    If number <> "" And IsNumeric(number) Then
        TrackNumberOn = CStr(CLng(number))
        Exit Function
    End If
    TrackNumberOn = ""
    Set trackList = release.selectSingleNode("mb:medium-list/mb:medium/mb:track-list")
    If trackList Is Nothing Then Exit Function
    offset = trackList.getAttribute("offset")
    If Not IsNull(offset) Then
        If IsNumeric(offset) Then TrackNumberOn = CStr(CLng(offset) + 1)
    End If
End Function

' The folksonomy tag most people gave, in title case; empty when none.
Function GenreOf(recording)
    Dim tag, count, best
    GenreOf = ""
    best = -1
    For Each tag In recording.selectNodes("mb:tag-list/mb:tag")
        count = tag.getAttribute("count")
        If IsNull(count) Then count = 0
        If CLng(count) > best Then
            best = CLng(count)
            GenreOf = TitleCase(NodeText(tag, "mb:name"))
        End If
    Next
End Function

Function TitleCase(text)
    Dim words, i
    words = Split(text, " ")
    For i = 0 To UBound(words)
        If Len(words(i)) > 0 Then words(i) = UCase(Left(words(i), 1)) & Mid(words(i), 2)
    Next
    TitleCase = Join(words, " ")
End Function

Function NodeText(node, path)
    Dim found
    Set found = node.selectSingleNode(path)
    If found Is Nothing Then
        NodeText = ""
    Else
        NodeText = found.text
    End If
End Function

' The address of the release's front cover (500 pixels wide) when the Cover
' Art Archive has one; empty otherwise.
Function FrontCoverOf(releaseId)
    Dim http, index
    FrontCoverOf = ""
    If IsNull(releaseId) Or releaseId = "" Then Exit Function
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", CoverArtAddress & "release/" & releaseId, False
    http.setRequestHeader "User-Agent", ScriptUserAgent
    http.setRequestHeader "Accept", "application/json"
    http.send
    If Err.Number <> 0 Then Exit Function
    If http.status <> 200 Then Exit Function
    index = Replace(Replace(Replace(http.responseText, " ", ""), vbLf, ""), vbCr, "")
    If InStr(index, """front"":true") > 0 Then
        FrontCoverOf = CoverArtAddress & "release/" & releaseId & "/front-500"
    End If
End Function
