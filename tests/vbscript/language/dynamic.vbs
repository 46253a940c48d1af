' Execute, ExecuteGlobal, Eval, GetRef, hoisting, Const.
MsgBox Later(2)
' expect: 4
Function Later(x)
    Later = x * 2
End Function
Const Greeting = "hi", Answer = 42
MsgBox Greeting & Answer
' expect: hi42
MsgBox Eval("1 + 2 = 3") & " " & Eval("Answer * 2")
' expect: True 84
ExecuteGlobal "Dim gx : gx = 5 : Function Tripled(v) : Tripled = v * 3 : End Function"
MsgBox gx & " " & Tripled(gx)
' expect: 5 15
Sub Local()
    Dim lv
    lv = 1
    Execute "lv = lv + 10 : newLocal = 7"
    MsgBox lv & " " & Eval("newLocal")
End Sub
Local
' expect: 11 7
MsgBox IsEmpty(newLocal)
' expect: True
Set f = GetRef("Later")
MsgBox f(21)
' expect: 42
If False Then
    Sub Hidden()
        MsgBox "hoisted"
    End Sub
End If
Hidden
' expect: hoisted
MsgBox ScriptEngine & " " & ScriptEngineMajorVersion & "." & ScriptEngineMinorVersion
' expect: VBScript 5.8
Class Vault
    Private m_value
    Private Function Doubled(x)
        Doubled = x * 2
    End Function
    Private Sub Show()
        MsgBox "show " & m_value
    End Sub
    Public Sub Test()
        Execute "m_value = 5"
        Execute "MsgBox Doubled(m_value)"
        MsgBox Eval("m_value + 1")
        Execute "Me.Show"
        Execute "Show"
    End Sub
End Class
Dim safe : Set safe = New Vault
safe.Test
' expect: 10
' expect: 6
' expect: show 5
' expect: show 5
