' Running into a limit is an ordinary error: a script can catch it and go on.
Function Deep(n)
    Deep = Deep(n + 1)
End Function
On Error Resume Next
x = Deep(0)
MsgBox Err.Number & " " & Err.Description
' expect: 28 Out of stack space
Err.Clear
ReDim big(200000000)
MsgBox Err.Number & " " & Err.Description
' expect: 7 Out of memory
On Error GoTo 0
' A 1 MB page built in a loop and scanned, as lookup scripts do.
Dim page, i, pos, n
For i = 1 To 20000
    page = page & "<tr><td class=""t"">Track " & i & "</td><td>3:" & (i Mod 60) & "</td></tr>" & vbCrLf
Next
MsgBox Len(page) > 1000000
' expect: True
pos = InStr(1, page, "<td class=""t"">")
Do While pos > 0
    n = n + 1
    pos = InStr(pos + 1, page, "<td class=""t"">")
Loop
MsgBox n & " " & Mid(page, InStrRev(page, "Track ") , 11)
' expect: 20000 Track 20000
