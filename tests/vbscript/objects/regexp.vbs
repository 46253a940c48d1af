' RegExp: Test, Execute with Matches/SubMatches, Replace, errors at first use.
Set re = New RegExp
re.Pattern = "(\w+)@(\w+)\.com"
re.Global = True
text = "mail ann@site.com or bob@host.com"
MsgBox re.Test(text) & " " & re.Execute(text).Count
' expect: True 2
For Each m In re.Execute(text)
    MsgBox m.Value & " at " & m.FirstIndex & " len " & m.Length & ": " & m.SubMatches(0) & "/" & m.SubMatches.Item(1) & " (" & m.SubMatches.Count & ")"
Next
' expect: ann@site.com at 5 len 12: ann/site (2)
' expect: bob@host.com at 21 len 12: bob/host (2)
Set first = re.Execute(text)(0)
MsgBox first & " " & re.Execute(text).Item(1).SubMatches(1)
' expect: ann@site.com host
MsgBox re.Replace(text, "$2:$1") & " | " & re.Replace(text, "[$&]")
' expect: mail site:ann or host:bob | mail [ann@site.com] or [bob@host.com]
re.Global = False
MsgBox re.Replace(text, "x") & " | " & re.Execute(text).Count
' expect: mail x or bob@host.com | 1
Set r2 = CreateObject("VBScript.RegExp")
r2.Pattern = "^title: (.*)$"
r2.IgnoreCase = True
r2.Multiline = True
Set ms = r2.Execute("x" & vbCrLf & "TITLE: One" & vbLf & "title: Two")
MsgBox ms.Count & " [" & ms(0).SubMatches(0) & "] " & ms(0).FirstIndex
' expect: 1 [One] 3
r2.Global = True
MsgBox r2.Execute("title: a" & vbLf & "title: b").Count & " " & r2.Execute("x").Count
' expect: 2 0
Set r3 = New RegExp
r3.Pattern = "(a)|(b)"
MsgBox IsEmpty(r3.Execute("b")(0).SubMatches(0)) & " " & r3.Execute("b")(0).SubMatches(1)
' expect: True b
' A second access to a match gives the same object, and each keeps its own
' groups after the next Execute.
r3.Global = True
Set ms = r3.Execute("xbya")
Set later = r3.Execute("a")
s = ""
For Each m In ms
    For Each g In m.SubMatches
        s = s & "[" & g & "]"
    Next
    s = s & m.FirstIndex & m.Length & m.Value & ";"
Next
MsgBox (ms(1) Is ms.Item(1)) & " " & (ms(0) Is ms(1)) & " " & ms.Count & " " & s & " " & later(0).SubMatches.Count
' expect: True False 2 [][b]11b;[a][]31a; 2
On Error Resume Next
r3.Pattern = "(?<=a)b"
MsgBox "set: " & Err.Number
' expect: set: 0
ok = r3.Test("ab")
MsgBox "used: " & Err.Number & " " & Err.Description
' expect: used: 5017 Syntax error in regular expression
Err.Clear
r3.Pattern = "[abc"
Set x = r3.Execute("a")
MsgBox Err.Number & " " & Err.Description
' expect: 5019 Expected ']' in regular expression
' Match members answer in any letter case; an unknown name of a known length is 438.
Err.Clear
r3.Pattern = "(b)"
Set m = r3.Execute("ab")(0)
MsgBox m.value & m.FIRSTINDEX & m.length & m.submatches(0) & m.SubMatches.count
' expect: b11b1
x = m.FirstIndez
MsgBox Err.Number
' expect: 438
