' Conversions and subtypes as Windows gives them, one row per case.
MsgBox (CSng(0.1) = 0.1) & " " & (CSng(0.001 * 0.001) = 0.000001) & " " & (0.1 = CSng(0.1)) & " " & (CSng(0.1) < 0.1)
' expect: True True True False
MsgBox (CSng(1.5) > 1.4) & " " & (CDbl(CSng(0.1)) = 0.1)
' expect: True False
MsgBox (Not "#FALSE#") & " " & (Not "True") & " " & (Not " false ") & " " & TypeName(Not "#TRUE#")
' expect: True False True Boolean
MsgBox (Not "1") & " " & TypeName(Not "1")
' expect: -2 Long
MsgBox CByte(True) & " " & CByte(False) & " " & TypeName(CByte(True))
' expect: 255 0 Byte
MsgBox Round(True) & " " & TypeName(Round(True)) & " " & TypeName(Round(False, 1))
' expect: True Boolean Boolean
MsgBox TypeName(&h10&) & " " & TypeName(&h7FFF&) & " " & TypeName(&h8000&) & " " & TypeName(&hFFFF&) & " " & &hFFFF&
' expect: Integer Integer Long Long 65535
MsgBox TypeName(&hFFFF) & " " & &hFFFF & " " & TypeName(&h10000)
' expect: Integer -1 Long
MsgBox TypeName(&hFFFFFFFF&) & " " & &hFFFFFFFF& & " " & TypeName(&hFFFF8000&) & " " & TypeName(&hFFFF7FFF&)
' expect: Integer -1 Integer Long
MsgBox TypeName(vbMsgBoxHelpButton) & " " & vbMsgBoxHelpButton
' expect: Long 16384
MsgBox CDate("1") & " | " & CDate("0") & " | " & CDate("36526") & " | " & IsDate("1")
' expect: 12/31/1899 | 12:00:00 AM | 1/1/2000 | False
MsgBox IsNull(DateAdd("d", 1, Null)) & " " & IsNull(DateAdd("yyyy", 2, Null))
' expect: True True
On Error Resume Next
x = DateAdd("d", Null, Date)
MsgBox "DateAdd Null count: " & Err.Number
' expect: DateAdd Null count: 94
On Error GoTo 0
' Rnd(0) before any other call: the seed's own value, 327680 / 2^24.
MsgBox (Rnd(0) = 0.01953125) & " " & TypeName(Rnd(0)) & " " & Rnd(0) * 16777216
' expect: True Single 327680
MsgBox Rnd(0)
' expect: 0.01953125
