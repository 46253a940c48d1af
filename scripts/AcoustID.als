' Vodovev lookup script: AcoustID (https://acoustid.org) identifies a song by
' its sound.
'
' Works on files with no tag and no telling name: the Chromaprint fingerprint
' of the first two minutes and the length are looked up on AcoustID, which
' answers with MusicBrainz recordings. The best match scoring above 0.8 gives
' artist, album and title; the recording on MusicBrainz gives the track
' number, genre and year; the Cover Art Archive the cover.
'
' AcoustID needs an application key: the setting AcoustIdClientKey holds it.
' It allows 3 requests a second, MusicBrainz one.

Option Explicit

' Where the services answer; a copy of them elsewhere works the same.
Dim ApiAddress : ApiAddress = "https://api.acoustid.org/v2/"
Dim MusicBrainzAddress : MusicBrainzAddress = "https://musicbrainz.org/ws/2/"
Dim CoverArtAddress : CoverArtAddress = "https://coverartarchive.org/"

Const MinimumScore = 0.8

Dim CoverURL : CoverURL = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), key, soundPrint, seconds, answer, match, recording, group, details, release
    result(0) = False
    GetTagInfo = result
    CoverURL = ""

    key = ClientKey("AcoustID")
    If key = "" Then
        UpdateStatus "AcoustID: no application key (setting AcoustIdClientKey is missing)"
        Exit Function
    End If

    UpdateStatus "AcoustID: listening to " & Mid(sPath, InStrRev(sPath, "/") + 1)
    On Error Resume Next
    soundPrint = Fingerprint(sPath)
    seconds = Duration(sPath)
    If Err.Number <> 0 Then
        UpdateStatus "AcoustID: " & Err.Description
        Exit Function
    End If
    On Error GoTo 0

    If Not FetchJson(ApiAddress & "lookup?client=" & FormatInternet(key) & "&meta=recordings+releasegroups+compress" _
                     & "&duration=" & seconds & "&fingerprint=" & FormatInternet(soundPrint), "AcoustID", answer) Then Exit Function
    If Not BestMatch(answer, match) Then
        UpdateStatus "AcoustID: nothing found"
        Exit Function
    End If
    Set recording = match
    Set group = BestReleaseGroup(recording)

    result(0) = True
    result(1) = ArtistNames(recording)
    result(3) = TextOf(recording, "title")
    If Not group Is Nothing Then result(2) = TextOf(group, "title")

    ' The track, genre and year are MusicBrainz's; without them the match
    ' still names the song.
    If FetchJson(MusicBrainzAddress & "recording/" & TextOf(recording, "id") _
                 & "?inc=releases+release-groups+media+genres&fmt=json", "MusicBrainz", details) Then
        result(5) = TopGenre(details)
        If Not group Is Nothing Then
            Set release = ReleaseInGroup(details, TextOf(group, "id"))
            If Not release Is Nothing Then
                result(4) = TrackNumber(release)
                result(6) = Left(TextOf(release("release-group"), "first-release-date"), 4)
            End If
        End If
    End If
    If Not group Is Nothing Then CoverURL = CoverArtAddress & "release-group/" & TextOf(group, "id") & "/" & FrontName()
    GetTagInfo = result
End Function

' The Cover Art Archive's front picture in the size the user chose
' (CoverSize): "front-500", or "front" for the picture as uploaded.
Function FrontName()
    If CoverSize() = "original" Then
        FrontName = "front"
    Else
        FrontName = "front-" & CoverSize()
    End If
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverURL
End Function

' The recording of the best-scoring result above the minimum score. A result
' lists the recordings its sound belongs to; the one on an official album is
' taken, else the first one MusicBrainz names (AcoustID lists recordings it
' knows nothing of by their id alone).
Function BestMatch(answer, recording)
    Dim results, candidate, bestScore, score, named
    BestMatch = False
    If Not answer.Exists("results") Then Exit Function
    results = answer("results")
    bestScore = MinimumScore
    For Each candidate In results
        score = CDbl(candidate("score"))
        If score > bestScore And candidate.Exists("recordings") Then
            Set named = PreferredRecording(candidate("recordings"))
            If Not named Is Nothing Then
                bestScore = score
                Set recording = named
                BestMatch = True
            End If
        End If
    Next
End Function

Function PreferredRecording(recordings)
    Dim candidate, firstNamed
    Set firstNamed = Nothing
    For Each candidate In recordings
        If candidate.Exists("title") Then
            If Not OfficialAlbum(candidate) Is Nothing Then
                Set PreferredRecording = candidate
                Exit Function
            End If
            If firstNamed Is Nothing Then Set firstNamed = candidate
        End If
    Next
    Set PreferredRecording = firstNamed
End Function

' The recording's official album (an "Album" with no secondary type such as
' Compilation or Live), else any album, else its first release group.
Function BestReleaseGroup(recording)
    Dim groups, group, official
    Set official = OfficialAlbum(recording)
    Set BestReleaseGroup = official
    If Not official Is Nothing Then Exit Function
    If Not recording.Exists("releasegroups") Then Exit Function
    groups = recording("releasegroups")
    If UBound(groups) < 0 Then Exit Function
    For Each group In groups
        If TextOf(group, "type") = "Album" Then
            Set BestReleaseGroup = group
            Exit Function
        End If
    Next
    Set BestReleaseGroup = groups(0)
End Function

Function OfficialAlbum(recording)
    Dim group
    Set OfficialAlbum = Nothing
    If Not recording.Exists("releasegroups") Then Exit Function
    For Each group In recording("releasegroups")
        If TextOf(group, "type") = "Album" And Not HasSecondaryTypes(group) Then
            Set OfficialAlbum = group
            Exit Function
        End If
    Next
End Function

Function HasSecondaryTypes(group)
    HasSecondaryTypes = False
    If group.Exists("secondarytypes") Then HasSecondaryTypes = (UBound(group("secondarytypes")) >= 0)
End Function

' "A & B" for a recording credited to several artists.
Function ArtistNames(recording)
    Dim artist, names
    names = ""
    If recording.Exists("artists") Then
        For Each artist In recording("artists")
            If names <> "" Then names = names & " & "
            names = names & TextOf(artist, "name")
        Next
    End If
    ArtistNames = names
End Function

' The official release of the recording in the given release group, else any
' release of it.
Function ReleaseInGroup(details, groupId)
    Dim release, fallback
    Set ReleaseInGroup = Nothing
    Set fallback = Nothing
    If Not details.Exists("releases") Then Exit Function
    For Each release In details("releases")
        If TextOf(release("release-group"), "id") = groupId Then
            If TextOf(release, "status") = "Official" Then
                Set ReleaseInGroup = release
                Exit Function
            End If
            If fallback Is Nothing Then Set fallback = release
        End If
    Next
    Set ReleaseInGroup = fallback
End Function

' The recording's position on the release: the one track of the medium that
' a recording lookup lists ("tracks"; some answers have called it "track").
Function TrackNumber(release)
    Dim media, tracks
    TrackNumber = ""
    If Not release.Exists("media") Then Exit Function
    media = release("media")
    If UBound(media) < 0 Then Exit Function
    If media(0).Exists("track") Then
        tracks = media(0)("track")
    ElseIf media(0).Exists("tracks") Then
        tracks = media(0)("tracks")
    Else
        Exit Function
    End If
    If UBound(tracks) >= 0 Then TrackNumber = TextOf(tracks(0), "number")
End Function

' The genre most people voted for, with its first letter in capitals.
Function TopGenre(details)
    Dim genre, best, bestCount
    TopGenre = ""
    bestCount = -1
    If Not details.Exists("genres") Then Exit Function
    For Each genre In details("genres")
        If CLng(genre("count")) > bestCount Then
            bestCount = CLng(genre("count"))
            best = TextOf(genre, "name")
        End If
    Next
    If bestCount >= 0 Then TopGenre = UCase(Left(best, 1)) & Mid(best, 2)
End Function

' One answer of a service as a parsed object. False, with a status line
' saying why, when it cannot be reached, answers with an HTTP error or with
' AcoustID's error object ({"status":"error","error":{"code":4,...}}), which
' comes with an HTTP error status.
Function FetchJson(address, service, answer)
    Dim http, body
    FetchJson = False
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", address, False
    http.send
    If Err.Number <> 0 Then
        UpdateStatus service & " cannot be reached: " & Err.Description
        Exit Function
    End If
    body = http.responseText
    Set answer = ParseJson(body)
    If Err.Number <> 0 Then
        Err.Clear
        Set answer = Nothing
    End If
    On Error GoTo 0
    If Not answer Is Nothing Then
        If TextOf(answer, "status") = "error" Then
            UpdateStatus service & ": " & TextOf(answer("error"), "message")
            Exit Function
        End If
    End If
    If http.status <> 200 Then
        UpdateStatus service & " answered " & http.status & " " & http.statusText
        Exit Function
    End If
    If answer Is Nothing Then
        UpdateStatus service & " sent an answer that is not JSON"
        Exit Function
    End If
    FetchJson = True
End Function

' A member of a parsed JSON object as text; empty when it is missing or null.
Function TextOf(item, key)
    TextOf = ""
    If Not item.Exists(key) Then Exit Function
    If IsNull(item(key)) Then Exit Function
    TextOf = CStr(item(key))
End Function
