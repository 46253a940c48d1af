' Scripting.Dictionary as lookup scripts use it.
Set d = CreateObject("Scripting.Dictionary")
d.Add "artist", "Nick Cave"
d.Add 1, "one"
d("album") = "Murder Ballads"
d.Item("year") = 1996
MsgBox d.Count & " " & d("artist") & " " & d(1) & " " & d.Exists("1") & " " & d.Exists(1) & " " & TypeName(d)
' expect: 4 Nick Cave one False True Dictionary
For Each k In d
    s = s & k & "=" & d(k) & ";"
Next
MsgBox s
' expect: artist=Nick Cave;1=one;album=Murder Ballads;year=1996;
keys = d.Keys : items = d.Items
MsgBox UBound(keys) & " " & keys(2) & " " & items(3)
' expect: 3 album 1996
x = d("missing")
MsgBox d.Count & " " & IsEmpty(x) & " " & d.Exists("missing")
' expect: 5 True True
d.Key("missing") = "found"
d.Remove "found"
MsgBox d.Count & " " & d.Exists("found")
' expect: 4 False
Set d("obj") = New RegExp
MsgBox TypeName(d("obj"))
' expect: IRegExp2
On Error Resume Next
d.Add "artist", "again"
MsgBox Err.Number & " " & Err.Description
' expect: 457 This key is already associated with an element of this collection
Err.Clear
d.Remove "nope"
MsgBox Err.Number & " " & Err.Description
' expect: 32811 Element not found
Err.Clear
d.CompareMode = 1
MsgBox Err.Number
' expect: 5
On Error GoTo 0
d.RemoveAll
d.CompareMode = vbTextCompare
d.Add "Key", 1
MsgBox d.Exists("KEY") & " " & d.Count & " " & d.CompareMode
' expect: True 1 1
Set counts = CreateObject("Scripting.Dictionary")
For i = 1 To 20000
    w = "w" & (i Mod 100)
    counts(w) = counts(w) + 1
Next
MsgBox counts.Count & " " & counts("w7")
' expect: 100 200
