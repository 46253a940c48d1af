' FormatNumber and friends (en-US).
MsgBox FormatNumber(1234567.891) & " | " & FormatNumber(0.75, 0) & " | " & FormatNumber(-0.26, 1, 0) & " | " & FormatNumber(-5, 2, -1, -1)
' expect: 1,234,567.89 | 1 | -.3 | (5.00)
MsgBox FormatNumber(1234.5, 2, -1, 0, 0) & " | " & FormatCurrency(1234.5) & " | " & FormatCurrency(-3) & " | " & FormatPercent(0.1234, 1)
' expect: 1234.50 | $1,234.50 | -$3.00 | 12.3%
MsgBox FormatNumber("12.5") & " | " & FormatPercent(1)
' expect: 12.50 | 100.00%
