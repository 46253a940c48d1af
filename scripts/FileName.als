' Vodovev lookup script: the file's own name.
'
' Needs no web: reads artist, album, title and track from the file name and
' the folders above it, in the layouts people and rippers use:
'   Artist/Album/07 - Title.mp3        07 - Artist - Title.mp3
'   Artist - 01 - Title.mp3            Artist - Title.mp3
'   Artist - Album (1999)/07 Title.mp3 Artist_-_Title.mp3, Artist.-.Title.mp3
'   1-07 Title.mp3 (disc 1, track 7)
' A bare name ("Wonderwall.mp3") is none of these and gives nothing.
'
' It is the last resort and never makes a tag worse: it fills an artist,
' album or title only where the tag has none, gives the track and year only
' when the name has them, and leaves every other field as it is (Null, never
' an empty text). The tag's track and year are not passed to scripts, so a
' track or year in the name counts as new. When the name gives nothing the
' tag lacks, the file is not found.

Option Explicit

Function GetTagInfo(sPath, sArtist, sAlbum, sTitle)
    Dim result(6), parts, fileName, folder, upper, artist, folderArtist, album, title, track, year, i
    result(0) = False
    For i = 1 To 6
        result(i) = Null
    Next
    GetTagInfo = result

    parts = Split(Replace(sPath, "\", "/"), "/")
    fileName = parts(UBound(parts))
    If UBound(parts) >= 1 Then folder = CleanText(parts(UBound(parts) - 1))
    If UBound(parts) >= 2 Then upper = CleanText(parts(UBound(parts) - 2))

    ReadFileName CleanText(StripExtension(fileName)), artist, title, track
    ' The folders must name the artist the name or the tag gives.
    folderArtist = artist
    If folderArtist = "" Then folderArtist = Trim(sArtist)
    ReadFolders folder, upper, track <> "", folderArtist, album, year
    If artist = "" And Trim(sArtist) = "" Then artist = folderArtist

    FillIfLacking result, 1, artist, sArtist
    FillIfLacking result, 2, album, sAlbum
    FillIfLacking result, 3, title, sTitle
    If track <> "" Then result(4) = track
    If year <> "" Then result(6) = year
    For i = 1 To 6
        If Not IsNull(result(i)) Then result(0) = True
    Next
    If Not result(0) Then UpdateStatus "File name: """ & fileName & """ gives nothing the tag lacks"
    GetTagInfo = result
End Function

' The name's value for a field the tag has none of.
Sub FillIfLacking(result, index, fromName, inTag)
    If fromName <> "" And Trim(inTag) = "" Then result(index) = fromName
End Sub

Function GetAlbumCoverURL()
    GetAlbumCoverURL = ""
End Function

Function StripExtension(fileName)
    Dim dot
    dot = InStrRev(fileName, ".")
    If dot > 1 Then StripExtension = Left(fileName, dot - 1) Else StripExtension = fileName
End Function

' Underscores and dots used as spaces become spaces; runs of spaces become one.
' Dots stay when the name also has real spaces ("Mr. Brightside", "R.E.M.").
Function CleanText(text)
    Dim cleaned
    cleaned = Replace(text, "_", " ")
    If InStr(cleaned, " ") = 0 And InStr(cleaned, ".") > 0 Then cleaned = Replace(cleaned, ".", " ")
    Do While InStr(cleaned, "  ") > 0
        cleaned = Replace(cleaned, "  ", " ")
    Loop
    CleanText = Trim(cleaned)
End Function

' Splits the name at " - " and finds the track number among the pieces.
Sub ReadFileName(name, artist, title, track)
    Dim pieces
    pieces = Split(name, " - ")
    Select Case UBound(pieces)
        Case -1, 0
            ' 07 Title, 07. Title, 1-07 Title; a bare name gives nothing
            SplitLeadingTrack name, track, title
            If track = "" Then title = ""
        Case 1
            If IsTrack(pieces(0)) Then
                ' 07 - Title
                track = TrackOf(pieces(0))
                title = Trim(pieces(1))
            Else
                ' Artist - Title, or Artist - 07 Title
                artist = Trim(pieces(0))
                SplitLeadingTrack Trim(pieces(1)), track, title
            End If
        Case Else
            If IsTrack(pieces(0)) Then
                ' 07 - Artist - Title
                track = TrackOf(pieces(0))
                artist = Trim(pieces(1))
                title = JoinFrom(pieces, 2)
            ElseIf IsTrack(pieces(1)) Then
                ' Artist - 07 - Title
                artist = Trim(pieces(0))
                track = TrackOf(pieces(1))
                title = JoinFrom(pieces, 2)
            Else
                ' Artist - Title - with a dash
                artist = Trim(pieces(0))
                title = JoinFrom(pieces, 1)
            End If
    End Select
End Sub

Function JoinFrom(pieces, first)
    Dim i, joined
    joined = Trim(pieces(first))
    For i = first + 1 To UBound(pieces)
        joined = joined & " - " & Trim(pieces(i))
    Next
    JoinFrom = joined
End Function

' A track piece: "7", "07", "007", "1-07" or "07." on its own.
Function IsTrack(piece)
    Dim pattern
    Set pattern = New RegExp
    pattern.Pattern = "^\s*(\d{1,2}-)?\d{1,3}\.?\s*$"
    IsTrack = pattern.Test(piece)
End Function

' "1-07" is disc 1, track 7; the track field holds the track alone.
Function TrackOf(piece)
    Dim digits
    digits = Trim(Replace(piece, ".", ""))
    If InStr(digits, "-") > 0 Then digits = Mid(digits, InStr(digits, "-") + 1)
    TrackOf = CStr(CLng(digits))
End Function

' "07 Title", "07. Title", "07-Title", "1-07 Title": the number is the track.
' A title that merely starts with digits ("1979", "99 Problems") keeps them:
' only one to three digits followed by a separator count.
Sub SplitLeadingTrack(text, track, title)
    Dim pattern, found
    Set pattern = New RegExp
    pattern.Pattern = "^((\d{1,2})-)?(\d{1,3})(\s*[.\-)]\s*|\s+)(.+)$"
    title = Trim(text)
    If Not pattern.Test(text) Then Exit Sub
    Set found = pattern.Execute(text).Item(0)
    If found.SubMatches(1) = "" And found.SubMatches(3) = " " And Not LooksNumbered(found.SubMatches(2)) Then Exit Sub
    track = CStr(CLng(found.SubMatches(2)))
    title = Trim(found.SubMatches(4))
End Sub

' Track numbers in names are written with a leading zero or stand below 31;
' "99 Problems" and "500 Miles" are titles.
Function LooksNumbered(digits)
    LooksNumbered = (Left(digits, 1) = "0") Or (CLng(digits) <= 30 And Len(digits) <= 2)
End Function

' The folders: "Artist - Album (Year)" or "Artist/Album" above the file.
' They must name the artist already known; when none is known, only a
' numbered file ("07 Title") is taken to sit in an Artist/Album layout, so
' that "Downloads/Track 07.mp3" does not make "Downloads" an album.
Sub ReadFolders(folder, upper, numbered, artist, album, year)
    Dim pieces, name
    name = StripYear(folder, year)
    pieces = Split(name, " - ")
    If UBound(pieces) = 1 Then
        If artist = "" Or SameText(artist, pieces(0)) Then
            If artist = "" Then artist = Trim(pieces(0))
            album = Trim(pieces(1))
        End If
    ElseIf name <> "" And upper <> "" Then
        If SameText(artist, upper) Or (artist = "" And numbered) Then
            If artist = "" Then artist = upper
            album = name
        End If
    End If
End Sub

' "Album (1999)" and "Album [1999]": the year goes to the year field.
Function StripYear(folder, year)
    Dim pattern, found
    Set pattern = New RegExp
    pattern.Pattern = "^(.*?)\s*[\(\[]((19|20)\d\d)[\)\]]\s*$"
    StripYear = folder
    If Not pattern.Test(folder) Then Exit Function
    Set found = pattern.Execute(folder).Item(0)
    StripYear = Trim(found.SubMatches(0))
    year = found.SubMatches(1)
End Function

Function SameText(a, b)
    SameText = (LCase(Trim(a)) = LCase(Trim(b)))
End Function
