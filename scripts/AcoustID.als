' Vodovev lookup script: AcoustID (https://acoustid.org) identifies a song by
' its sound.
'
' Works on files with no tag and no telling name: the Chromaprint fingerprint
' of the first two minutes and the length are looked up on AcoustID, which
' answers with MusicBrainz recordings, their release groups, releases and
' tracks. The best match scoring above 0.8 gives artist (its credit with the
' join phrases as given), album, title, track (the position on its medium)
' and year (the earliest release of the album), all in that one answer;
' MusicBrainz is asked only for the genre, and when it cannot be reached the
' file keeps its genre and everything else AcoustID gave. The cover comes
' from the Cover Art Archive, in the size of the setting CoverSize. Beyond
' the six fields it gives the AcoustID and the MusicBrainz recording and
' release group ids.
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
' The AcoustID of the match BestMatch took.
Dim MatchId : MatchId = ""

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(7), key, soundPrint, seconds, answer, match, recording, group, details, release, genre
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

    If Not FetchJson(ApiAddress & "lookup?client=" & FormatInternet(key) _
                     & "&meta=recordings+releasegroups+releases+tracks+compress" _
                     & "&duration=" & seconds & "&fingerprint=" & FormatInternet(soundPrint), "AcoustID", answer) Then Exit Function
    If Not BestMatch(answer, match) Then
        UpdateStatus "AcoustID: nothing found"
        Exit Function
    End If
    Set recording = match
    Set group = BestReleaseGroup(recording)

    result(0) = True
    result(1) = ArtistCredit(recording)
    result(3) = TextOf(recording, "title")
    result(5) = Null
    Set result(7) = Identifiers(recording, group)
    If Not group Is Nothing Then
        result(2) = TextOf(group, "title")
        Set release = EarliestRelease(group)
        If Not release Is Nothing Then
            result(4) = PositionOnMedium(release)
            result(6) = YearOf(release)
        End If
        CoverURL = CoverArtAddress & "release-group/" & TextOf(group, "id") & "/" & CoverFile()
    End If

    ' Only the genre is MusicBrainz's; without it the file keeps its own.
    If FetchJson(MusicBrainzAddress & "recording/" & TextOf(recording, "id") & "?inc=genres&fmt=json", _
                 "MusicBrainz", details) Then
        genre = TopGenre(details)
        If genre <> "" Then result(5) = genre
    End If
    GetTagInfo = result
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
                MatchId = TextOf(candidate, "id")
                BestMatch = True
            End If
        End If
    Next
End Function

' The AcoustID, the recording and its release group, by Picard's names.
Function Identifiers(recording, group)
    Set Identifiers = CreateObject("Scripting.Dictionary")
    If MatchId <> "" Then Identifiers("acoustid_id") = MatchId
    If TextOf(recording, "id") <> "" Then Identifiers("musicbrainz_recordingid") = TextOf(recording, "id")
    If Not group Is Nothing Then
        If TextOf(group, "id") <> "" Then Identifiers("musicbrainz_releasegroupid") = TextOf(group, "id")
    End If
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

' The Cover Art Archive's picture in the size the user chose with the
' setting CoverSize (250, 500, 1200 or original; 500 when it is not set).
Function CoverFile()
    Select Case LCase(Setting("CoverSize"))
        Case "250": CoverFile = "front-250"
        Case "1200": CoverFile = "front-1200"
        Case "original": CoverFile = "front"
        Case Else: CoverFile = "front-500"
    End Select
End Function

' The credited names with AcoustID's join phrases as given ("Daft Punk feat.
' Pharrell Williams & Nile Rodgers"); a name without one ends the credit.
Function ArtistCredit(recording)
    Dim artist
    ArtistCredit = ""
    If Not recording.Exists("artists") Then Exit Function
    For Each artist In recording("artists")
        ArtistCredit = ArtistCredit & TextOf(artist, "name") & TextOf(artist, "joinphrase")
    Next
End Function

' The release group's release with the earliest date (a release without a
' date only when none has one); Nothing when AcoustID listed no release.
Function EarliestRelease(group)
    Dim release, best, bestDate
    Set EarliestRelease = Nothing
    If Not group.Exists("releases") Then Exit Function
    bestDate = ""
    For Each release In group("releases")
        If EarliestRelease Is Nothing Then
            Set EarliestRelease = release
            bestDate = DateKey(release)
        ElseIf DateKey(release) < bestDate Then
            Set EarliestRelease = release
            bestDate = DateKey(release)
        End If
    Next
End Function

' "1971-07-00" for {"year":1971,"month":7}; "9999" without a year.
Function DateKey(release)
    Dim parts
    DateKey = "9999"
    If Not release.Exists("date") Then Exit Function
    Set parts = release("date")
    If TextOf(parts, "year") = "" Then Exit Function
    DateKey = Right("0000" & TextOf(parts, "year"), 4) & "-" & Right("00" & TextOf(parts, "month"), 2) _
        & "-" & Right("00" & TextOf(parts, "day"), 2)
End Function

Function YearOf(release)
    YearOf = ""
    If DateKey(release) <> "9999" Then YearOf = Left(DateKey(release), 4)
End Function

' The recording's position on its medium: the one track AcoustID lists there.
Function PositionOnMedium(release)
    Dim mediums, tracks
    PositionOnMedium = ""
    If Not release.Exists("mediums") Then Exit Function
    mediums = release("mediums")
    If UBound(mediums) < 0 Then Exit Function
    If Not mediums(0).Exists("tracks") Then Exit Function
    tracks = mediums(0)("tracks")
    If UBound(tracks) >= 0 Then PositionOnMedium = TextOf(tracks(0), "position")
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
