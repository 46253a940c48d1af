Option Explicit
' A program shaped like a lookup script: an HTML page scanned with InStr and Mid,
' results collected in class instances, guarded CreateObject and Dictionary
' failures, RegExp submatches, Split/Join and the coercions scripts lean on.
Const SEARCH_URL = "http://example.invalid/search?q="
Dim page
page = "<html><body><table class=""results"">" & vbCrLf
page = page & "<tr><td class=""artist"">Pink Floyd</td><td class=""album"">The Wall</td><td class=""year"">1979</td></tr>" & vbCrLf
page = page & "<tr><td class=""artist"">Queen</td><td class=""album"">A Night at the Opera</td><td class=""year"">1975</td></tr>" & vbCrLf
page = page & "<tr><td class=""artist"">R&amp;B Band</td><td class=""album"">Hits &quot;Live&quot;</td><td class=""year"">n/a</td></tr>" & vbCrLf
page = page & "</table></body></html>"

Class AlbumInfo
    Public Artist, Album
    Private m_year
    Public Property Get Year()
        Year = m_year
    End Property
    Public Property Let Year(v)
        If IsNumeric(v) Then m_year = CInt(v) Else m_year = Empty
    End Property
    Public Function ToString()
        ToString = Artist & " - " & Album
        If Not IsEmpty(m_year) Then ToString = ToString & " (" & m_year & ")"
    End Function
End Class

Function Unescape(s)
    Dim r
    r = Replace(s, "&amp;", "&")
    r = Replace(r, "&quot;", """")
    Unescape = r
End Function

Function CellText(html, cls, ByRef startAt)
    Dim marker, p, q
    marker = "<td class=""" & cls & """>"
    p = InStr(startAt, html, marker, vbTextCompare)
    If p = 0 Then
        CellText = Null
        Exit Function
    End If
    p = p + Len(marker)
    q = InStr(p, html, "</td>")
    CellText = Unescape(Mid(html, p, q - p))
    startAt = q + 5
End Function

Function ParseResults(html)
    Dim results(), count, pos, info, a
    count = 0
    pos = 1
    ReDim results(-1)
    Do
        a = CellText(html, "artist", pos)
        If IsNull(a) Then Exit Do
        Set info = New AlbumInfo
        info.Artist = a
        info.Album = CellText(html, "album", pos)
        info.Year = CellText(html, "year", pos)
        ReDim Preserve results(count)
        Set results(count) = info
        count = count + 1
    Loop
    ParseResults = results
End Function

Dim found, item, i
found = ParseResults(page)
MsgBox "found " & (UBound(found) + 1)
For Each item In found
    MsgBox item.ToString()
Next
For i = LBound(found) To UBound(found)
    Select Case LCase(found(i).Artist)
        Case "queen", "the queen"
            MsgBox "case: royal " & i
        Case "pink floyd"
            MsgBox "case: floyd " & i
        Case Else
            MsgBox "case: other " & TypeName(found(i).Year)
    End Select
Next

' CreateObject and host failures guarded by On Error Resume Next
Dim http, ok
On Error Resume Next
Set http = CreateObject("MSXML2.ServerXMLHTTP")
ok = (Err.Number = 0)
MsgBox "xmlhttp " & ok & " " & Err.Number & " " & Err.Description
Err.Clear
Dim d
Set d = CreateObject("Scripting.Dictionary")
d.Add "a", 1
d.Add "a", 2
MsgBox "dup " & Err.Number
Err.Clear
MsgBox "missing item " & IsEmpty(d("zz")) & " " & d.Count
On Error GoTo 0

' Regular expressions with submatches
Dim re, m
Set re = New RegExp
re.Pattern = "<td class=""(\w+)"">([^<]*)</td>"
re.Global = True
re.IgnoreCase = True
Dim n : n = 0
For Each m In re.Execute(page)
    n = n + 1
    If n <= 2 Then MsgBox m.SubMatches(0) & "=" & m.SubMatches(1) & " @" & m.FirstIndex
Next
MsgBox "matches " & n
' Arrays from Split and Array; Join; UBound of empty
Dim parts
parts = Split("a,b,,c", ",")
MsgBox UBound(parts) & " " & Join(parts, "|")
parts = Split("", ",")
MsgBox "empty " & UBound(parts)
parts = Array(1, "two", 3.5, Null, True)
MsgBox TypeName(parts(2)) & " " & VarType(parts(3)) & " " & parts(4)
' Mixed arithmetic and string coercions
MsgBox "1" + 2 & " " & "1" & 2 & " " & (10 \ 3) & " " & (10 Mod 3) & " " & 2 ^ 10 & " " & 7 / 2
MsgBox CStr(0.1 + 0.2) & " " & CStr(1 / 3) & " " & CLng("12") * 2 & " " & Int(-2.5) & " " & Fix(-2.5) & " " & Round(2.5)
MsgBox FormatNumber(1234.5, 2) & " " & Left("abcdef", 3) & " " & Right("abcdef", 2) & " " & Mid("abcdef", 2, 3) & " " & InStrRev("a/b/c", "/")
MsgBox UCase(Trim("  Mixed Case  ")) & "|" & Len(Space(3)) & "|" & StrReverse("abc") & "|" & String(3, "x")

' What the program shows, in order:
' expect: found 3
' expect: Pink Floyd - The Wall (1979)
' expect: Queen - A Night at the Opera (1975)
' expect: R&B Band - Hits "Live"
' expect: case: floyd 0
' expect: case: royal 1
' expect: case: other Empty
' expect: xmlhttp False 429 ActiveX component can't create object
' expect: dup 457
' expect: missing item True 2
' expect: artist=Pink Floyd @41
' expect: album=The Wall @75
' expect: matches 9
' expect: 3 a|b||c
' expect: empty -1
' expect: Double 1 True
' expect: 3 12 3 1 1024 3.5
' expect: 0.3 0.333333333333333 24 -3 -2 2
' expect: 1,234.50 abc ef bcd 4
' expect: MIXED CASE|3|cba|xxx
