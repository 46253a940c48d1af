' String functions as lookup scripts use them, on short and long texts.
page = "<html><td>Artist</td><td>Album</td></html>"
p = InStr(page, "<td>")
q = InStr(p + 1, page, "<td>")
MsgBox p & " " & q & " " & Mid(page, p + 4, InStr(p, page, "</td>") - p - 4)
' expect: 7 22 Artist
MsgBox InStr(1, page, "ALBUM", vbTextCompare) & " " & InStr(1, page, "ALBUM", vbBinaryCompare) & " " & InStrRev(page, "<td>")
' expect: 26 0 22
MsgBox Replace("a.b.c.d", ".", "/", 3) & "|" & Replace("a.b.c.d", ".", "/", 1, 2) & "|" & Replace("XxX", "x", "-", 1, -1, vbTextCompare)
' expect: b/c/d|a/b/c.d|---
MsgBox "[" & Trim("  a b  ") & "][" & LTrim("  a") & "][" & RTrim("a  ") & "]"
' expect: [a b][a][a]
MsgBox Left("abc", 2) & Right("abc", 2) & Len("abc") & LCase("AbC") & UCase("aBc")
' expect: abbc3abcABC
MsgBox StrComp("a", "A") & " " & StrComp("a", "A", 1) & " " & StrReverse("abc") & " " & Space(2) & "|" & String(3, "*")
' expect: 1 0 cba   |***
MsgBox Asc("A") & " " & Chr(66) & " " & AscW(ChrW(1046)) & " " & Asc(Chr(128)) & " " & Hex(255) & " " & Oct(8) & " " & Hex(-1)
' expect: 65 B 1046 128 FF 10 FFFF
MsgBox Escape("a b&c") & " " & Unescape("%41%u0042")
' expect: a%20b%26c AB
MsgBox IsNull(Len(Null)) & " " & IsNull(Left(Null, 1)) & " " & IsNull(InStr(Null, "a"))
' expect: True True True

' A long page: scanning, cutting and replacing stay exact.
big = String(1000000, "x") & "<b>needle</b>" & String(1000, "y")
MsgBox Len(big) & " " & InStr(big, "<b>") & " " & InStrRev(big, "</b>") & " " & Mid(big, InStr(big, "<b>") + 3, 6)
' expect: 1001013 1000001 1000010 needle
MsgBox Len(Replace(big, "x", "xx")) & " " & Len(Replace(big, "y", "", 1000001))
' expect: 2001013 13
