' A result collector class with a default property and growing array, With,
' ByRef swaps of variables and array elements, errors raised in one function
' and caught in its caller, string, date and type functions, loops.
Class Results
    Private m_items, m_count
    Private Sub Class_Initialize()
        ReDim m_items(3)
        m_count = 0
    End Sub
    Public Sub Add(v)
        If m_count > UBound(m_items) Then ReDim Preserve m_items(m_count * 2)
        m_items(m_count) = v
        m_count = m_count + 1
    End Sub
    Public Default Property Get Item(i)
        Item = m_items(i)
    End Property
    Public Property Get Count()
        Count = m_count
    End Property
    Public Function ToArray()
        Dim a, i
        ReDim a(m_count - 1)
        For i = 0 To m_count - 1
            a(i) = m_items(i)
        Next
        ToArray = a
    End Function
End Class

Dim r, i, arr
Set r = New Results
For i = 1 To 10
    r.Add "t" & i
Next
MsgBox r.Count & " " & r(0) & " " & r.Item(9)
arr = r.ToArray()
arr(0) = "changed"
MsgBox arr(0) & " " & r(0) & " " & UBound(arr)

With r
    .Add "eleven"
    MsgBox .Count & " " & .Item(10)
End With

Sub Swap(a, b)
    Dim t : t = a : a = b : b = t
End Sub
Dim x, y : x = 1 : y = 2
Swap x, y
MsgBox x & y
Swap arr(1), arr(2)
MsgBox arr(1) & arr(2)
Call Swap((x), y)
MsgBox x & y

Function Risky(n)
    If n > 2 Then Err.Raise vbObjectError + 513, "Risky", "too big: " & n
    Risky = n * 10
End Function
Function Safe(n)
    On Error Resume Next
    Safe = Risky(n)
    If Err.Number <> 0 Then Safe = "failed(" & (Err.Number - vbObjectError) & ": " & Err.Description & ")"
End Function
MsgBox Safe(1) & " " & Safe(5)

Dim s : s = "The Quick Brown Fox"
MsgBox InStr(1, s, "quick", vbTextCompare) & " " & InStr(s, "quick") & " " & StrComp("abc", "ABC", 1) & " " & StrComp("abc", "ABD")
MsgBox Replace(s, "o", "0", 1, 1) & "|" & Replace(s, "O", "*", 1, -1, vbTextCompare) & "|" & Replace(s, "Brown", "", 5)
MsgBox DateSerial(2024, 2, 30) & " " & Year(DateSerial(2024, 13, 1)) & " " & Month(#3/15/2024#) & " " & Weekday(#1/1/2024#)
MsgBox CDate("2024-03-05") & " " & DateAdd("d", 30, #1/15/2024#) & " " & DateDiff("d", #1/1/2024#, #3/1/2024#)
MsgBox Hex(255) & " " & Oct(8) & " " & Asc("A") & " " & Chr(66) & " " & AscW("€") & " " & CStr(CBool("true"))
Dim e : e = Empty
MsgBox IsEmpty(e) & " " & IsNull(Null) & " " & IsNumeric("12.5") & " " & IsNumeric("abc") & " " & IsDate("1/2/2003") & " " & IsArray(arr)
MsgBox TypeName(1) & " " & TypeName(100000) & " " & TypeName(1.5) & " " & TypeName("s") & " " & TypeName(Nothing) & " " & TypeName(r) & " " & TypeName(arr)
MsgBox 32767 + 1 & " " & TypeName(32767 + 1) & " " & TypeName(CInt(1) * CInt(2)) & " " & (True + True) & " " & (Null & "x") & " " & IsNull(Null + 1)
Dim k
For k = 10 To 1 Step -3 : MsgBox "k" & k : Next
Do While k < 3
    k = k + 1
    If k = 2 Then Exit Do
Loop
MsgBox "k=" & k
Select Case "B"
    Case "a", "b" : MsgBox "lower"
    Case "B" : MsgBox "upper"
End Select
Dim words : words = Split("one two  three")
MsgBox UBound(words) & "[" & words(2) & "]"
Dim multi(2, 3)
multi(2, 3) = "corner"
MsgBox UBound(multi, 1) & " " & UBound(multi, 2) & " " & multi(2, 3)
MsgBox Eval("3 * 4 = 12") & " " & Len(CStr(#1/2/2003 4:05:06 PM#))

' What the program shows, in order:
' expect: 10 t1 t10
' expect: changed t1 9
' expect: 11 eleven
' expect: 21
' expect: t3t2
' expect: 22
' expect: 10 failed(513: too big: 5)
' expect: 5 0 0 1
' expect: The Quick Br0wn Fox|The Quick Br*wn F*x|Quick  Fox
' expect: 3/1/2024 2025 3 2
' expect: 3/5/2024 2/14/2024 60
' expect: FF 10 65 B 8364 True
' expect: True True True False True True
' expect: Integer Long Double String Nothing Results Variant()
' expect: 32768 Long Integer -2 x True
' expect: k10
' expect: k7
' expect: k4
' expect: k1
' expect: k=2
' expect: upper
' expect: 3[]
' expect: 2 3 corner
' expect: True 19
