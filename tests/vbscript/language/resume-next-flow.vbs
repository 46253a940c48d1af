' Where a failing condition or bound leads under On Error Resume Next, as
' Windows runs it: to the statement after the one that failed. For a test
' before a body (If, ElseIf, Do While/Until, While, Case) that is the body;
' for Loop While/Until it is the statement after the loop. One row per form:
' "<form>: <path or count> <Err.Number>".
On Error Resume Next
' Raises 11 while n < limit, then gives `answer`.
Function FailsBelow(n, limit, answer)
    If n < limit Then FailsBelow = 1 / 0
    FailsBelow = answer
End Function

Err.Clear : path = ""
If FailsBelow(0, 1, False) Then path = "then" Else path = "else"
MsgBox "If: " & path & " " & Err.Number
' expect: If: then 11

Err.Clear : path = ""
If False Then
    path = "then"
ElseIf FailsBelow(0, 1, False) Then
    path = "elseif"
Else
    path = "else"
End If
MsgBox "ElseIf: " & path & " " & Err.Number
' expect: ElseIf: elseif 11

Err.Clear : n = 0
Do While FailsBelow(n, 3, False)
    n = n + 1
Loop
MsgBox "Do While: " & n & " " & Err.Number
' expect: Do While: 3 11

Err.Clear : n = 0
Do Until FailsBelow(n, 3, True)
    n = n + 1
Loop
MsgBox "Do Until: " & n & " " & Err.Number
' expect: Do Until: 3 11

Err.Clear : n = 0
While FailsBelow(n, 3, False)
    n = n + 1
Wend
MsgBox "While: " & n & " " & Err.Number
' expect: While: 3 11

' A failing test after the body ends the loop (it used to go round forever).
Err.Clear : n = 0
Do
    n = n + 1
Loop While FailsBelow(0, 1, True)
MsgBox "Loop While: " & n & " " & Err.Number
' expect: Loop While: 1 11

Err.Clear : n = 0
Do
    n = n + 1
Loop Until FailsBelow(0, 1, False)
MsgBox "Loop Until: " & n & " " & Err.Number
' expect: Loop Until: 1 11

Err.Clear : path = ""
Select Case FailsBelow(0, 1, 1)
    Case 1: path = "case"
    Case Else: path = "else"
End Select
MsgBox "Select Case: [" & path & "] " & Err.Number
' expect: Select Case: [] 11

Err.Clear : path = ""
Select Case 2
    Case 1: path = "one"
    Case FailsBelow(0, 1, 5): path = "failing case"
    Case 2: path = "two"
End Select
MsgBox "Case value: " & path & " " & Err.Number
' expect: Case value: failing case 11

' A loop whose start fails runs its body once and then raises 92 (For) or
' 451 (For Each); the loop variable keeps its value.
For Each bound In Array("from", "to", "step")
    Err.Clear : n = 0 : i = 6 : inBody = -1
    Select Case bound
        Case "from"
            For i = FailsBelow(0, 1, 1) To 5 : n = n + 1 : inBody = Err.Number : Next
        Case "to"
            For i = 1 To FailsBelow(0, 1, 5) : n = n + 1 : inBody = Err.Number : Next
        Case "step"
            For i = 1 To 5 Step FailsBelow(0, 1, 1) : n = n + 1 : inBody = Err.Number : Next
    End Select
    MsgBox "For " & bound & ": " & n & " " & inBody & " " & i & " " & Err.Number
Next
' expect: For from: 1 11 6 92
' expect: For to: 1 11 6 92
' expect: For step: 1 11 6 92

Err.Clear : n = 0 : inBody = -1
For Each v In FailsBelow(0, 1, Array(1, 2))
    n = n + 1 : inBody = Err.Number
Next
MsgBox "For Each: " & n & " " & inBody & " " & Err.Number
' expect: For Each: 1 11 451

Err.Clear : n = 0 : inBody = -1
For Each v In Empty
    n = n + 1 : inBody = Err.Number
Next
MsgBox "For Each over Empty: " & n & " " & inBody & " " & Err.Number
' expect: For Each over Empty: 1 451 451
