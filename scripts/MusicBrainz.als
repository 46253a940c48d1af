' Vodovev lookup script: MusicBrainz (https://musicbrainz.org).
'
' Looks the recording up by the title and artist of the file's tag, or, when
' the tag has no title, by the file name ("01 - Artist - Title.mp3",
' "Artist - 01 - Title.mp3", "Artist - Title.mp3", underscores for spaces)
' and the folders ("Artist/Album/01 Title.mp3"). Of every recording that
' matches, it takes the release a listener expects: the one named like the
' album of the tag, else the official studio album, then an EP, then a
' single, then anything else; among equals the earliest. Year is the year the
' release group first came out, genre the release group's most-voted genre,
' and the cover the release's front picture in the size the user chose
' (CoverSize; the release group's front when the release has none) from the
' Cover Art Archive.
'
' The files of one album are looked up together: the first file of a folder
' (with the same album tag, or none) finds the release as above, and the
' whole release with its track list is asked for once and kept in the run's
' memory. The other files of that folder are found on its track list by
' title, so that one folder ends with one album title, one year, one cover and
' the release's track numbers; only a title that is not on it is searched for.
'
' MusicBrainz asks every program for a User-Agent naming it and a way to reach
' its makers. Vodovev keeps its requests one second apart and waits when the
' service says it is busy, so this script never has to pause itself.

Option Explicit

' Where the services answer; a copy of them elsewhere works the same.
Dim MusicBrainzAddress : MusicBrainzAddress = "https://musicbrainz.org/ws/2/"
Dim CoverArtAddress : CoverArtAddress = "https://coverartarchive.org/"

Const ScriptUserAgent = "Vodovev-MusicBrainz/2.0 ( https://github.com/vodovev/vodovev )"
' Prefixes of our own for the two namespaces of the answers, bound by their
' URIs: the service has written the extension namespace as "ext:" and as
' "ns2:", and may choose yet another prefix.
Const Namespaces = "xmlns:mb='http://musicbrainz.org/ns/mmd-2.0#' xmlns:ext='http://musicbrainz.org/ns/ext#-2.0'"
Const MinimumScore = 70
Const MinimumTitleLikeness = 0.7
Const MinimumArtistLikeness = 0.7
Const MinimumAlbumLikeness = 0.8
' Words that mark a recording as another version than the studio one.
Const VersionWords = "live|demo|remix|mix|acoustic|instrumental|karaoke|rehearsal|unplugged|session|edit|cover"
' Genre names that folksonomy tags may be taken as when a release group has
' no genre of its own: the ID3 genres, lower case.
Const KnownGenres = "|blues|classic rock|country|dance|disco|funk|grunge|hip-hop|hip hop|jazz|metal|new age|oldies|pop|r&b|rap|reggae|rock|techno|industrial|alternative|ska|death metal|pranks|soundtrack|euro-techno|ambient|trip-hop|trip hop|vocal|jazz+funk|fusion|trance|classical|instrumental|acid|house|game|sound clip|gospel|noise|alternative rock|bass|soul|punk|space|meditative|instrumental pop|instrumental rock|ethnic|gothic|darkwave|techno-industrial|electronic|pop-folk|eurodance|dream|southern rock|comedy|cult|gangsta|top 40|christian rap|pop/funk|jungle|native american|cabaret|new wave|psychedelic|rave|showtunes|trailer|lo-fi|tribal|acid punk|acid jazz|polka|retro|musical|rock & roll|rock and roll|hard rock|folk|folk rock|national folk|swing|fast fusion|bebop|latin|revival|celtic|bluegrass|avantgarde|gothic rock|progressive rock|psychedelic rock|symphonic rock|slow rock|big band|chorus|easy listening|acoustic|humour|speech|chanson|opera|chamber music|sonata|symphony|booty bass|primus|porn groove|satire|slow jam|club|tango|samba|folklore|ballad|power ballad|rhythmic soul|freestyle|duet|punk rock|drum solo|a cappella|euro-house|dance hall|goa|drum & bass|drum and bass|club-house|hardcore|terror|indie|britpop|negerpunk|polsk punk|beat|christian gangsta rap|heavy metal|black metal|crossover|contemporary christian|christian rock|merengue|salsa|thrash metal|anime|jpop|j-pop|synthpop|synth-pop|electropop|indie rock|indie pop|shoegaze|post-punk|emo|dubstep|edm|k-pop|grime|trap|afrobeat|"

Dim CoverURL : CoverURL = ""

' What the user has: the tag's fields, or what the path says when the tag
' has no title.
Class Wanted
    Public Artist, Album, Title
    ' True when the title names another version ("[Live]", "(Remix)").
    Public OtherVersion
End Class

' A recording with the release it would be taken from, and the key that
' orders candidates: the smallest key is the best.
Class Candidate
    Public Recording, Release, RankKey
End Class

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), want, best, group, album
    result(0) = False
    GetTagInfo = result

    Set want = WantedFrom(sPath, sArtist, sAlbum, sTitle)
    If want.Title = "" Then
        UpdateStatus "MusicBrainz: the file has no title to look for"
        Exit Function
    End If

    group = GroupKey(sPath, sAlbum)
    If KnownAlbum(group, album) Then
        If FillFromAlbum(album, want, "", FileTrackNumber(sPath), result) Then
            UpdateStatus "MusicBrainz: " & Describe(want) & " is on " & result(2)
            GetTagInfo = result
            Exit Function
        End If
        UpdateStatus "MusicBrainz: " & Describe(want) & " is not on " & album("title") & ", searching"
    End If

    UpdateStatus "MusicBrainz: looking for " & Describe(want)
    If Not FindBest(ExactQuery(want), want, best) Then Exit Function
    If best Is Nothing Then
        UpdateStatus "MusicBrainz: no exact match, trying a looser search"
        If Not FindBest(LooseQuery(want), want, best) Then Exit Function
    End If
    If best Is Nothing Then
        UpdateStatus "MusicBrainz: nothing found for " & Describe(want)
        Exit Function
    End If

    ' The first file of a group: the release it was found on becomes the
    ' album of the whole group.
    If album Is Nothing And Not best.Release Is Nothing Then
        If LearnAlbum(group, best.Release, album) Then
            If FillFromAlbum(album, want, best.Recording.getAttribute("id"), "", result) Then
                GetTagInfo = result
                Exit Function
            End If
        End If
    End If
    FillResult best, result
    GetTagInfo = result
End Function

Function GetAlbumCoverURL()
    GetAlbumCoverURL = CoverURL
End Function

' ---- What to look for ------------------------------------------------------

Function WantedFrom(sPath, sArtist, sAlbum, sTitle)
    Dim want
    Set want = New Wanted
    want.Artist = Trim(sArtist)
    want.Album = Trim(sAlbum)
    want.Title = Trim(sTitle)
    If want.Title = "" Then GuessFromPath sPath, want
    want.OtherVersion = NamesOtherVersion(Decorations(want.Title))
    want.Title = CleanTitle(want.Title)
    Set WantedFrom = want
End Function

Function Describe(want)
    If want.Artist = "" Then
        Describe = """" & want.Title & """"
    Else
        Describe = want.Artist & " - " & want.Title
    End If
End Function

' "01 - Artist - Title", "Artist - 01 - Title", "Artist - Title",
' "Artist - Album - Title", and "Artist/Album/01 Title" from the folders.
Sub GuessFromPath(path, want)
    Dim folders, name, parts, last
    folders = Split(path, "/")
    name = Replace(folders(UBound(folders)), "_", " ")
    If InStrRev(name, ".") > 1 Then name = Left(name, InStrRev(name, ".") - 1)
    name = Trim(CollapseSpaces(name))
    parts = Split(name, " - ")
    last = UBound(parts)
    If last >= 2 Then
        If IsTrackNumber(parts(0)) Then
            want.Artist = FirstOf(want.Artist, parts(1))
        Else
            want.Artist = FirstOf(want.Artist, parts(0))
        End If
        want.Title = Trim(parts(last))
    ElseIf last = 1 And Not IsTrackNumber(parts(0)) Then
        want.Artist = FirstOf(want.Artist, WithoutTrackNumber(parts(0)))
        want.Title = Trim(parts(1))
    Else
        want.Title = WithoutTrackNumber(parts(last))
        If want.Title <> Trim(parts(last)) And UBound(folders) >= 3 Then
            ' Numbered files sit in album folders inside artist folders.
            want.Album = FirstOf(want.Album, folders(UBound(folders) - 1))
            want.Artist = FirstOf(want.Artist, folders(UBound(folders) - 2))
        End If
    End If
End Sub

Function FirstOf(value, otherwise)
    FirstOf = value
    If FirstOf = "" Then FirstOf = Trim(otherwise)
End Function

Function IsTrackNumber(text)
    IsTrackNumber = Matches(Trim(text), "^\d{1,2}$")
End Function

' "01 Title" and "1. Title" give "Title"; "99 Luftballons" stays (the
' looser second search still finds "12 Title").
Function WithoutTrackNumber(text)
    WithoutTrackNumber = Trim(Replaced(Trim(text), "^(0\d|\d{1,2}\.)\s+(?=\S)", ""))
End Function

Function CollapseSpaces(text)
    CollapseSpaces = Replaced(text, "\s{2,}", " ")
End Function

' The title without what names a guest or a reissue: "(feat. X)",
' "[Live]", "- Remastered 2009", "(2011 Remaster)".
Function CleanTitle(title)
    Dim text
    text = Replaced(title, "\s*[\(\[]\s*(feat\.?|ft\.?|featuring|with)\s[^\)\]]*[\)\]]", "")
    text = Replaced(text, "\s+(feat\.?|ft\.?|featuring)\s.*$", "")
    text = Replaced(text, "\s*[\(\[][^\)\]]*\b(remaster(ed)?|live|version|mono|stereo|bonus|explicit|" & VersionWords & ")\b[^\)\]]*[\)\]]", "")
    text = Replaced(text, "\s+-\s+[^-]*\b(remaster(ed)?|live|version|mono|stereo|bonus|explicit|" & VersionWords & ")\b.*$", "")
    CleanTitle = Trim(text)
    If CleanTitle = "" Then CleanTitle = Trim(title)
End Function

' What follows the name itself: "(...)", "[...]" or " - ...".
Function Decorations(title)
    Decorations = Replaced(title, "^.*?(?=[\(\[]|\s-\s|$)", "")
End Function

Function NamesOtherVersion(text)
    NamesOtherVersion = Matches(text, "\b(" & VersionWords & ")\b")
End Function

' ---- Searching -------------------------------------------------------------

Function ExactQuery(want)
    ExactQuery = "recording:""" & LuceneEscape(want.Title) & """"
    If want.Artist <> "" Then ExactQuery = ExactQuery & " AND artist:""" & LuceneEscape(want.Artist) & """"
End Function

' Every word as a fuzzy term, so that a typo or an extra word still finds it.
Function LooseQuery(want)
    LooseQuery = "recording:(" & FuzzyTerms(want.Title) & ")"
    If want.Artist <> "" Then LooseQuery = LooseQuery & " AND artist:(" & FuzzyTerms(want.Artist) & ")"
End Function

Function FuzzyTerms(text)
    Dim word
    FuzzyTerms = ""
    For Each word In Split(CollapseSpaces(Trim(text)), " ")
        If word <> "" Then FuzzyTerms = Trim(FuzzyTerms & " " & LuceneEscape(word) & "~")
    Next
End Function

Function LuceneEscape(text)
    LuceneEscape = Replaced(text, "([+\-&|!(){}\[\]^""~*?:\\/])", "\$1")
End Function

' Runs one search; false when the service did not answer (the status line
' says why). `best` is the best candidate, or Nothing.
Function FindBest(query, want, best)
    Dim doc
    Set best = Nothing
    FindBest = FetchXml(MusicBrainzAddress & "recording?limit=25&query=" & FormatInternet(query), doc)
    If FindBest Then Set best = BestCandidate(doc, want)
End Function

Function BestCandidate(doc, want)
    Dim recording, release, found, key
    Set BestCandidate = Nothing
    For Each recording In doc.selectNodes("/mb:metadata/mb:recording-list/mb:recording")
        If IsMatch(recording, want) Then
            found = False
            For Each release In recording.selectNodes("mb:release-list/mb:release")
                found = True
                key = RankKey(recording, release, want)
                If BestCandidate Is Nothing Then
                    Set BestCandidate = MakeCandidate(recording, release, key)
                ElseIf key < BestCandidate.RankKey Then
                    Set BestCandidate = MakeCandidate(recording, release, key)
                End If
            Next
            If Not found And BestCandidate Is Nothing Then
                Set BestCandidate = MakeCandidate(recording, Nothing, "9")
            End If
        End If
    Next
End Function

Function MakeCandidate(recording, release, key)
    Set MakeCandidate = New Candidate
    Set MakeCandidate.Recording = recording
    Set MakeCandidate.Release = release
    MakeCandidate.RankKey = key
End Function

Function IsMatch(recording, want)
    Dim score
    IsMatch = False
    score = NodeText(recording, "@ext:score")
    If Not IsNumeric(score) Then Exit Function
    If CLng(score) < MinimumScore Then Exit Function
    If Not TitleMatches(CleanTitle(NodeText(recording, "mb:title")), want.Title) Then Exit Function
    IsMatch = want.Artist = "" Or ArtistMatches(recording, want.Artist)
End Function

' Alike, or one holds the other as whole words ("Wonderwall" in
' "Wonderwall Acoustic Song").
Function TitleMatches(found, wanted)
    TitleMatches = Likeness(found, wanted) >= MinimumTitleLikeness
    If TitleMatches Or Len(found) < 4 Or Len(wanted) < 4 Then Exit Function
    TitleMatches = InStr(1, " " & wanted & " ", " " & found & " ", vbTextCompare) > 0 _
        Or InStr(1, " " & found & " ", " " & wanted & " ", vbTextCompare) > 0
End Function

' The credited name, an artist's own name, its sort name ("Sakamoto,
' Ryuichi" also read as "Ryuichi Sakamoto") or one of its aliases.
Function ArtistMatches(recording, artist)
    Dim names, name, sortName
    ArtistMatches = True
    If Likeness(ArtistCredit(recording), artist) >= MinimumArtistLikeness Then Exit Function
    Set names = recording.selectNodes("mb:artist-credit/mb:name-credit/mb:artist/mb:name" _
        & " | mb:artist-credit/mb:name-credit/mb:artist/mb:sort-name" _
        & " | mb:artist-credit/mb:name-credit/mb:artist/mb:alias-list/mb:alias" _
        & " | mb:artist-credit/mb:name-credit/mb:artist/mb:alias-list/mb:alias/@sort-name")
    For Each name In names
        sortName = Split(name.text, ", ")
        If Likeness(name.text, artist) >= MinimumArtistLikeness Then Exit Function
        If Likeness(Replace(name.text, ",", ""), artist) >= MinimumArtistLikeness Then Exit Function
        If UBound(sortName) = 1 Then
            If Likeness(sortName(1) & " " & sortName(0), artist) >= MinimumArtistLikeness Then Exit Function
        End If
    Next
    ArtistMatches = False
End Function

' Album named like the tag's first, then the version the title asks for,
' then the kind of release, then the earliest date.
Function RankKey(recording, release, want)
    Dim albumRank, versionRank, dateRank
    albumRank = "1"
    If want.Album <> "" Then
        If Likeness(CleanTitle(NodeText(release, "mb:title")), CleanTitle(want.Album)) >= MinimumAlbumLikeness Then albumRank = "0"
    End If
    versionRank = "0"
    If IsOtherVersion(recording) <> want.OtherVersion Then versionRank = "1"
    dateRank = NodeText(release, "mb:date")
    If dateRank = "" Then dateRank = "9999"
    RankKey = albumRank & versionRank & ReleaseKind(release) & dateRank
End Function

Function IsOtherVersion(recording)
    IsOtherVersion = NamesOtherVersion(NodeText(recording, "mb:disambiguation")) _
        Or NamesOtherVersion(Decorations(NodeText(recording, "mb:title")))
End Function

' 1 an official studio album, 2 an EP, 3 a single, 4 anything else.
Function ReleaseKind(release)
    Dim primary, status
    status = NodeText(release, "mb:status")
    primary = NodeText(release, "mb:release-group/mb:primary-type")
    ' Older answers give only the combined type as an attribute.
    If primary = "" Then primary = NodeText(release, "mb:release-group/@type")
    ReleaseKind = "4"
    If status <> "" And status <> "Official" Then Exit Function
    If Not release.selectSingleNode("mb:release-group/mb:secondary-type-list/mb:secondary-type") Is Nothing Then Exit Function
    Select Case primary
        Case "Album": ReleaseKind = "1"
        Case "EP": ReleaseKind = "2"
        Case "Single": ReleaseKind = "3"
    End Select
End Function

' ---- Albums: the files of one folder ----------------------------------------

' Files of one folder with the same album tag belong together; files without
' an album tag belong with the others of their folder that have none.
Function GroupKey(path, album)
    GroupKey = "MusicBrainz album|" & Left(path, InStrRev(path, "/")) & "|" & LCase(Trim(album))
End Function

' The album an earlier file of the group was found on, from the run's memory;
' `album` is Nothing when this is the group's first file.
Function KnownAlbum(group, album)
    Set album = Nothing
    If CScript.RunMemory.Exists(group) Then Set album = CScript.RunMemory.Item(group)
    KnownAlbum = Not album Is Nothing
End Function

' Asks for the whole release (its track list, credits, release group and
' genres) and keeps what every file of the group shares in the run's memory:
' the answer itself, title, year, genre and cover. False when the service has
' no answer; the file is then filled from the search alone.
Function LearnAlbum(group, release, album)
    Dim doc, releaseNode, groupNode, details, year, genre
    Set album = Nothing
    LearnAlbum = False
    If Not FetchXml(MusicBrainzAddress & "release/" & release.getAttribute("id") _
        & "?inc=recordings+artist-credits+release-groups+genres", doc) Then Exit Function
    Set releaseNode = doc.selectSingleNode("/mb:metadata/mb:release")
    If releaseNode Is Nothing Then Exit Function
    Set groupNode = releaseNode.selectSingleNode("mb:release-group")

    year = NodeText(groupNode, "mb:first-release-date")
    If year = "" Then year = NodeText(releaseNode, "mb:date")
    genre = GenreOf(releaseNode)
    If genre = "" Then genre = GenreOf(groupNode)
    ' Genres are mostly voted on release groups: ask it when the release has none.
    If genre = "" And NodeText(groupNode, "@id") <> "" Then
        Set details = Lookup("release-group/" & NodeText(groupNode, "@id"))
        If Not details Is Nothing Then genre = GenreOf(details.selectSingleNode("/mb:metadata/*"))
    End If

    Set album = CreateObject("Scripting.Dictionary")
    album("release") = doc.xml
    album("title") = NodeText(releaseNode, "mb:title")
    album("year") = Left(year, 4)
    album("genre") = genre
    album("cover") = FrontCover(releaseNode.getAttribute("id"), NodeText(groupNode, "@id"))
    CScript.RunMemory.Add group, album
    LearnAlbum = True
End Function

' Fills `result` from the album's track that is the wanted one: the track of
' `recordingId` when given, else the track whose title and artist are like
' the file's (the file's own track number decides between equals). False
' when no track of the album is.
Function FillFromAlbum(album, want, recordingId, fileNumber, result)
    Dim doc, track, recording
    FillFromAlbum = False
    Set doc = ParsedXml(album("release"))
    If doc Is Nothing Then Exit Function
    Set track = TrackOf(doc, want, recordingId, fileNumber)
    If track Is Nothing Then Exit Function
    Set recording = track.selectSingleNode("mb:recording")
    result(0) = True
    result(1) = ArtistCredit(recording)
    If result(1) = "" Then result(1) = ArtistCredit(doc.selectSingleNode("/mb:metadata/mb:release"))
    result(2) = album("title")
    result(3) = NodeText(recording, "mb:title")
    result(4) = NodeText(track, "mb:position")
    result(5) = album("genre")
    result(6) = album("year")
    CoverURL = album("cover")
    FillFromAlbum = True
End Function

Function TrackOf(doc, want, recordingId, fileNumber)
    Dim track, recording, likeness, bestLikeness, index
    Set TrackOf = Nothing
    bestLikeness = 0
    index = 0
    For Each track In doc.selectNodes("/mb:metadata/mb:release/mb:medium-list/mb:medium/mb:track-list/mb:track")
        index = index + 1
        Set recording = track.selectSingleNode("mb:recording")
        If recordingId <> "" Then
            If NodeText(recording, "@id") = recordingId Then
                Set TrackOf = track
                Exit Function
            End If
        ElseIf IsOnTrack(track, recording, want) Then
            ' Files are numbered through the whole release, not per medium.
            likeness = TrackLikeness(track, recording, want.Title)
            If CStr(index) = fileNumber Then likeness = likeness + 0.01
            If likeness > bestLikeness Then
                bestLikeness = likeness
                Set TrackOf = track
            End If
        End If
    Next
End Function

' The title as the recording or as the track names it (a track may say
' "(Remastered)"), the same version, and the artist when the file names one.
Function IsOnTrack(track, recording, want)
    IsOnTrack = False
    If Not TitleMatches(CleanTitle(NodeText(recording, "mb:title")), want.Title) Then
        If Not TitleMatches(CleanTitle(NodeText(track, "mb:title")), want.Title) Then Exit Function
    End If
    If IsOtherVersion(recording) <> want.OtherVersion Then Exit Function
    If want.Artist <> "" And ArtistCredit(recording) <> "" Then
        If Not ArtistMatches(recording, want.Artist) Then Exit Function
    End If
    IsOnTrack = True
End Function

Function TrackLikeness(track, recording, title)
    TrackLikeness = Likeness(CleanTitle(NodeText(recording, "mb:title")), title)
    If Likeness(CleanTitle(NodeText(track, "mb:title")), title) > TrackLikeness Then
        TrackLikeness = Likeness(CleanTitle(NodeText(track, "mb:title")), title)
    End If
End Function

' The number a file name starts with ("03 Wonderwall.mp3", "3. Wonderwall.mp3"),
' without leading zeros; empty when it starts with none.
Function FileTrackNumber(path)
    Dim name
    name = Mid(path, InStrRev(path, "/") + 1)
    FileTrackNumber = ""
    If Matches(name, "^\d{1,3}(\D|$)") Then FileTrackNumber = CStr(CLng(Replaced(name, "^(\d{1,3}).*$", "$1")))
End Function

' ---- The result ------------------------------------------------------------

Sub FillResult(best, result)
    Dim recording, release, details, year, groupId
    Set recording = best.Recording
    Set release = best.Release
    result(0) = True
    result(1) = ArtistCredit(recording)
    result(3) = NodeText(recording, "mb:title")
    year = NodeText(recording, "mb:first-release-date")
    If Not release Is Nothing Then
        result(2) = NodeText(release, "mb:title")
        result(4) = TrackOnMedium(release)
        If NodeText(release, "mb:date") <> "" Then year = NodeText(release, "mb:date")
    End If

    ' The release group knows the original date and carries the genres;
    ' older answers name no release group, and then the recording is asked.
    groupId = NodeText(release, "mb:release-group/@id")
    If groupId <> "" Then
        Set details = Lookup("release-group/" & groupId)
    Else
        Set details = Lookup("recording/" & recording.getAttribute("id"))
    End If
    If Not details Is Nothing Then
        If NodeText(details, "/mb:metadata/*/mb:first-release-date") <> "" Then
            year = NodeText(details, "/mb:metadata/*/mb:first-release-date")
        End If
        result(5) = GenreOf(details.selectSingleNode("/mb:metadata/*"))
    End If
    result(6) = Left(year, 4)

    If Not release Is Nothing Then
        CoverURL = FrontCover(release.getAttribute("id"), groupId)
    End If
End Sub

' The position on the medium (the track list's offset counts from 0); the
' printed number when the answer has no offset and the number is plain.
Function TrackOnMedium(release)
    Dim offset, number
    offset = NodeText(release, "mb:medium-list/mb:medium/mb:track-list/@offset")
    number = NodeText(release, "mb:medium-list/mb:medium/mb:track-list/mb:track/mb:number")
    TrackOnMedium = ""
    If IsNumeric(offset) And offset <> "" Then
        TrackOnMedium = CStr(CLng(offset) + 1)
    ElseIf Matches(number, "^\d+$") Then
        TrackOnMedium = CStr(CLng(number))
    End If
End Function

' The credited names with their join phrases ("A feat. B").
Function ArtistCredit(recording)
    Dim credit, name
    ArtistCredit = ""
    For Each credit In recording.selectNodes("mb:artist-credit/mb:name-credit")
        name = NodeText(credit, "mb:name")
        If name = "" Then name = NodeText(credit, "mb:artist/mb:name")
        ArtistCredit = ArtistCredit & name & NodeText(credit, "@joinphrase")
    Next
End Function

' The most-voted genre; else the most-voted tag that is a known genre
' (never a tag such as "seen live"); empty when neither.
Function GenreOf(entity)
    GenreOf = ""
    If entity Is Nothing Then Exit Function
    GenreOf = MostVoted(entity.selectNodes("mb:genre-list/mb:genre"), False)
    If GenreOf = "" Then GenreOf = MostVoted(entity.selectNodes("mb:tag-list/mb:tag"), True)
End Function

Function MostVoted(nodes, onlyKnownGenres)
    Dim node, name, count, best
    MostVoted = ""
    best = 0
    For Each node In nodes
        name = LCase(NodeText(node, "mb:name"))
        count = NodeText(node, "@count")
        If Not IsNumeric(count) Then count = 1
        If CLng(count) > best And (Not onlyKnownGenres Or InStr(KnownGenres, "|" & name & "|") > 0) Then
            best = CLng(count)
            MostVoted = TitleCase(name)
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

' ---- Cover Art Archive -----------------------------------------------------

' The release's front picture, else its release group's; empty when neither
'' has one, in the size the user chose (CoverSize). The front-<size> address
' redirects to the picture itself, so one
' look at it tells whether it is there and Vodovev downloads it from there.
Function FrontCover(releaseId, groupId)
    FrontCover = ""
    If HasPicture(CoverArtAddress & "release/" & releaseId & "/" & FrontName()) Then
        FrontCover = CoverArtAddress & "release/" & releaseId & "/" & FrontName()
    ElseIf groupId <> "" Then
        If HasPicture(CoverArtAddress & "release-group/" & groupId & "/" & FrontName()) Then
            FrontCover = CoverArtAddress & "release-group/" & groupId & "/" & FrontName()
        End If
    End If
End Function

' The archive's name of the front picture: "front-250", "front-500",
' "front-1200", or "front" for the picture as it was uploaded.
Function FrontName()
    If CoverSize() = "original" Then
        FrontName = "front"
    Else
        FrontName = "front-" & CoverSize()
    End If
End Function

Function HasPicture(url)
    Dim http
    HasPicture = False
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "HEAD", url, False
    http.setRequestHeader "User-Agent", ScriptUserAgent
    http.send
    If Err.Number <> 0 Then Exit Function
    HasPicture = http.status = 200
End Function

' ---- MusicBrainz answers ---------------------------------------------------

' A lookup of one entity with its genres and tags; Nothing when the service
' has no answer for it.
Function Lookup(entityPath)
    Dim doc
    Set Lookup = Nothing
    If FetchXml(MusicBrainzAddress & entityPath & "?inc=genres+tags", doc) Then Set Lookup = doc
End Function

' Fetches an XML answer into `doc`. False, with a status line that says why,
' when the service cannot be reached, answers with an error or with
' something that is not XML.
Function FetchXml(url, doc)
    Dim http, failure
    FetchXml = False
    Set doc = Nothing
    On Error Resume Next
    Set http = CreateObject("MSXML2.XMLHTTP")
    http.open "GET", url, False
    http.setRequestHeader "User-Agent", ScriptUserAgent
    http.setRequestHeader "Accept", "application/xml"
    http.send
    failure = Err.Description
    If Err.Number <> 0 Then
        On Error GoTo 0
        UpdateStatus "MusicBrainz cannot be reached: " & failure
        Exit Function
    End If
    On Error GoTo 0
    If http.status = 503 Or http.status = 429 Then
        UpdateStatus "MusicBrainz is busy (" & http.status & "); try again later"
        Exit Function
    ElseIf http.status <> 200 Then
        UpdateStatus "MusicBrainz answered " & http.status & " " & http.statusText
        Exit Function
    End If
    Set doc = ParsedXml(http.responseText)
    If doc Is Nothing Then
        UpdateStatus "MusicBrainz sent an answer that is not XML"
        Exit Function
    End If
    FetchXml = True
End Function

' The answer as a document queried with our namespace prefixes; Nothing when
' it is not XML.
Function ParsedXml(text)
    Set ParsedXml = CreateObject("MSXML2.DOMDocument")
    ParsedXml.async = False
    ParsedXml.setProperty "SelectionLanguage", "XPath"
    ParsedXml.setProperty "SelectionNamespaces", Namespaces
    If Not ParsedXml.loadXML(text) Then Set ParsedXml = Nothing
End Function

' ---- Small helpers ---------------------------------------------------------

Function NodeText(node, path)
    Dim found
    NodeText = ""
    If node Is Nothing Then Exit Function
    Set found = node.selectSingleNode(path)
    If Not found Is Nothing Then NodeText = found.text
End Function

Function Likeness(a, b)
    Likeness = Simil(LCase(a), LCase(b))
End Function

Function Matches(text, pattern)
    Dim re
    Set re = New RegExp
    re.Pattern = pattern
    re.IgnoreCase = True
    Matches = re.Test(text)
End Function

Function Replaced(text, pattern, replacement)
    Dim re
    Set re = New RegExp
    re.Pattern = pattern
    re.IgnoreCase = True
    re.Global = True
    Replaced = re.Replace(text, replacement)
End Function
