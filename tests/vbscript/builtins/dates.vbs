' Dates: serials, parts, arithmetic and names (en-US).
d = DateSerial(2003, 1, 2) + TimeSerial(16, 5, 6)
MsgBox d & " | " & Year(d) & " " & Month(d) & " " & Day(d) & " " & Hour(d) & " " & Minute(d) & " " & Second(d) & " " & Weekday(d)
' expect: 1/2/2003 4:05:06 PM | 2003 1 2 16 5 6 5
MsgBox DateSerial(2003, 13, 1) & " " & DateSerial(2003, 3, 0) & " " & DateSerial(99, 1, 1) & " " & DateSerial(5, 1, 1)
' expect: 1/1/2004 2/28/2003 1/1/1999 1/1/2005
MsgBox DateAdd("m", 1, "1/31/2004") & " " & DateAdd("d", -1, "3/1/2004") & " " & DateAdd("yyyy", 1, "2/29/2004") & " " & DateAdd("n", 90, "1/1/2004")
' expect: 2/29/2004 2/29/2004 2/28/2005 1/1/2004 1:30:00 AM
MsgBox DateDiff("d", "1/1/2004", "1/1/2005") & " " & DateDiff("m", "12/31/2003", "1/1/2004") & " " & DateDiff("yyyy", "1/1/2004", "12/31/2004") & " " & DateDiff("s", "1/1/2004", "1/1/2004 0:01")
' expect: 366 1 0 60
MsgBox DatePart("q", "8/1/2004") & " " & DatePart("y", "3/1/2004") & " " & DatePart("w", "1/4/2004") & " " & DatePart("ww", "1/4/2004")
' expect: 3 61 1 2
MsgBox MonthName(1) & " " & MonthName(12, True) & " " & WeekdayName(7) & " " & WeekdayName(2, True)
' expect: January Dec Saturday Mon
MsgBox DateValue("March 5, 2004 10:00 PM") & " " & TimeValue("March 5, 2004 10:00 PM") & " " & CDbl(CDate("1/1/1900"))
' expect: 3/5/2004 10:00:00 PM 2
MsgBox FormatDateTime(d, vbLongDate) & " | " & FormatDateTime(d, vbShortDate) & " | " & FormatDateTime(d, vbLongTime) & " | " & FormatDateTime(d, vbShortTime)
' expect: Thursday, January 2, 2003 | 1/2/2003 | 4:05:06 PM | 16:05
MsgBox (Now >= Date) & " " & (Timer >= 0) & " " & TypeName(Now) & " " & TypeName(Timer) & " " & (Int(Now) = Date)
' expect: True True Date Single True
