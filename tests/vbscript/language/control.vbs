' Loops, Select Case, With, Exit.
i = 0
Do While i < 3 : i = i + 1 : Loop
MsgBox i
' expect: 3
Do
    i = i - 1
Loop Until i = 0
MsgBox i
' expect: 0
Do Until i >= 2
    i = i + 1
Loop
Do
    i = i + 1
    If i = 5 Then Exit Do
Loop
MsgBox i
' expect: 5
WHILE i<8 : i=i+1 : Wend
MsgBox i
' expect: 8
For j = 1 To 10
    If j = 4 Then Exit For
Next
MsgBox j
' expect: 4
For k = 1 To 3
    k = k + 1
Next
MsgBox k
' expect: 5
For k = "1" To "3" : Next
MsgBox k
' expect: 4
Function Kind(v)
    Select Case v
        Case 1, 2
            Kind = "small"
        Case "x", "y": Kind = "letter"
        Case Else
            Kind = "other"
    End Select
End Function
MsgBox Kind(2) & " " & Kind("y") & " " & Kind(9) & " " & Kind("3")
' expect: small letter other other
Select Case "3"
    Case 3: MsgBox "hard-typed case"
End Select
' expect: hard-typed case
Select Case 5
Case 1  y = 2
Case 5  MsgBox "same line"
End Select
' expect: same line
Class Box
    Public Width, Height
End Class
Set b = New Box
With b
    .Width = 3
    .Height = 4
    MsgBox .Width * .Height
End With
' expect: 12
If i = 8 Then MsgBox "a" : MsgBox "b" Else MsgBox "c"
' expect: a
' expect: b
If i = 0 Then MsgBox "x" : Else
If i = 8 Then
    x = 1
Else x=0 End If
MsgBox x
' expect: 1
Sub Early(n)
    If n > 0 Then Exit Sub
    MsgBox "zero"
End Sub
Early 1 : Early 0
' expect: zero
Function Fact(n)
    If n <= 1 Then
        Fact = 1
        Exit Function
    End If
    Fact = n * Fact(n - 1)
End Function
MsgBox Fact(10)
' expect: 3628800
Sub Nothing1() : x = 1 End Sub
MsgBox "end sub on the line"
' expect: end sub on the line
