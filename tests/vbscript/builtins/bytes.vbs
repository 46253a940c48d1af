' The byte functions see a string as the bytes of its UTF-16 form.
s = "Ab" & ChrW(&H1234)
t = ""
For i = 1 To LenB(s)
    t = t & "," & AscB(MidB(s, i, 1))
Next
MsgBox t
' expect: ,65,0,98,0,52,18
MsgBox LeftB("abcd", 4) & " " & RightB("abcd", 2) & " " & MidB("abcd", 3, 4) & " " & LenB(ChrB(65)) & " " & ChrB(66)
' expect: ab d bc 2 B
MsgBox InStrB("abc", "c") & " " & InStrB(4, "abcb", "b") & " " & InStrB("aBc", "b") & " " & InStrB(1, "aBc", "b", 1) & " " & InStrB("abc", "")
' expect: 5 7 0 3 1
' A match can begin in the high byte of a character.
MsgBox InStrB(ChrW(&H4100) & "B", ChrW(&H4241)) & " " & AscW(MidB(ChrW(&H4100) & "B", 2, 2))
' expect: 2 16961
