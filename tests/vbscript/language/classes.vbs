' Classes: fields, properties, methods, default member, Me, lifetime.
Class Counter
    Private m_count
    Public Name
    Private Sub Class_Initialize()
        m_count = 0
        Name = "c"
    End Sub
    Private Sub Class_Terminate()
        MsgBox "bye " & Name
    End Sub
    Public Property Get Count()
        Count = m_count
    End Property
    Public Property Let Count(v)
        If v < 0 Then Err.Raise 5
        m_count = v
    End Property
    Public Function Increment(by)
        m_count = m_count + by
        Set Increment = Me
    End Function
    Public Default Function Describe(prefix)
        Describe = prefix & Name & "=" & m_count
    End Function
End Class

Dim c
Set c = New Counter
c.Increment(2).Increment 3
MsgBox c.Count
' expect: 5
c.Count = 10
MsgBox c("#")
' expect: #c=10
MsgBox TypeName(c) & " " & IsObject(c) & " " & (c Is c) & " " & (Nothing Is Nothing)
' expect: Counter True True True
On Error Resume Next
c.m_count = 3
MsgBox "private " & Err.Number
' expect: private 438
Err.Clear
c.Count = -1
MsgBox "raised " & Err.Number
' expect: raised 5
On Error GoTo 0
Dim d
Set d = c
Set c = Nothing
MsgBox "still alive " & d.Count
' expect: still alive 10
d.Name = "d"
Set d = Nothing
' expect: bye d

Class Node
    Public Value
    Public NextNode
End Class
Function BuildList(n)
    Dim head, i, node
    Set head = Nothing
    For i = 1 To n
        Set node = New Node
        node.Value = i
        Set node.NextNode = head
        Set head = node
    Next
    Set BuildList = head
End Function
Dim list, total
Set list = BuildList(100000)
total = 0
Dim p : Set p = list
Do While Not p Is Nothing
    total = total + p.Value
    Set p = p.NextNode
Loop
MsgBox total
' expect: 5000050000
Set list = Nothing
MsgBox "released"
' expect: released
' A built-in reads the values its arguments had when it was called, even
' when an object's default member changes the variable behind one of them.
Dim shared
Class Changer
    Public Default Property Get Value
        shared = ""
        Value = "abc"
    End Property
End Class
Function FindIn(text, what)
    FindIn = InStr(text, what)
End Function
shared = String(1000, "x") & "abc"
MsgBox FindIn(shared, New Changer) & "/" & Len(shared)
' expect: 1001/0
' Class_Terminate may read the variable or array that held the object: it
' sees the new value and the new shape, never the one being taken apart.
Dim holder, row
Class Watcher
    Public Tag
    Private Sub Class_Terminate()
        Dim s, i
        s = Tag & ": " & TypeName(holder)
        If IsArray(row) Then
            For i = 0 To UBound(row) : s = s & " " & TypeName(row(i)) : Next
        End If
        MsgBox s
    End Sub
End Class
Function Watched(tag)
    Set Watched = New Watcher
    Watched.Tag = tag
End Function
Set holder = Watched("replaced")
Set holder = Nothing
' expect: replaced: Nothing
row = Array(Watched("kept"), Watched("dropped"), "text")
ReDim Preserve row(0)
' expect: dropped: Nothing Watcher
row = Empty
' expect: kept: Nothing
