-- The triggers of ZoneMinder's schema (shared test data real/zoneminder, loaded by its load.sh),
-- each fired by statements of ours on rows of ours; the calls run in order on both servers, the one
-- whose trigger is left marked last.
--@ load zoneminder
--@ setup mysql
INSERT INTO Monitors (Id, Name) VALUES (1, 'm1'), (2, 'm2');
INSERT INTO Events (Id, MonitorId, Name, StateId, DiskSpace, Archived) VALUES (1, 1, 'e1', 1, 100, 0),
  (2, 1, 'e2', 1, 50, 1), (3, 2, 'e3', 1, 10, 0), (4, 2, 'e4', 1, NULL, 1);
INSERT INTO Events_Hour (EventId, MonitorId, DiskSpace) VALUES (1, 1, 100), (2, 1, 50), (3, 2, 10), (4, 2, NULL);
INSERT INTO Events_Day (EventId, MonitorId, DiskSpace) VALUES (1, 1, 100), (2, 1, 50), (3, 2, 10), (4, 2, NULL);
INSERT INTO Events_Week (EventId, MonitorId, DiskSpace) VALUES (1, 1, 100), (2, 1, 50), (3, 2, 10), (4, 2, NULL);
INSERT INTO Events_Month (EventId, MonitorId, DiskSpace) VALUES (1, 1, 100), (2, 1, 50), (3, 2, 10), (4, 2, NULL);
INSERT INTO Events_Archived (EventId, MonitorId, DiskSpace) VALUES (2, 1, 50), (4, 2, NULL);
INSERT INTO Event_Summaries (MonitorId, TotalEvents, TotalEventDiskSpace, HourEvents, HourEventDiskSpace,
  DayEvents, DayEventDiskSpace, WeekEvents, WeekEventDiskSpace, MonthEvents, MonthEventDiskSpace, ArchivedEvents,
  ArchivedEventDiskSpace) VALUES (1, 2, 150, 2, 150, 2, 150, 2, 150, 2, 150, 1, 50), (2, 2, 10, 2, 10, 2, 10, 2,
  10, 2, 10, 1, 0);
--@ object Events_Hour_update_trigger trigger
--@ call mysql
UPDATE Events_Hour SET DiskSpace = DiskSpace + 5 WHERE EventId = 1;
UPDATE Events_Hour SET MonitorId = 2, DiskSpace = 70 WHERE EventId = 2;
SELECT MonitorId, HourEvents, HourEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Hour_delete_trigger trigger
--@ call mysql
DELETE FROM Events_Hour WHERE EventId = 3;
SELECT MonitorId, HourEvents, HourEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Day_update_trigger trigger
--@ call mysql
UPDATE Events_Day SET DiskSpace = DiskSpace + 5 WHERE EventId = 1;
UPDATE Events_Day SET MonitorId = 2, DiskSpace = 70 WHERE EventId = 2;
SELECT MonitorId, DayEvents, DayEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Day_delete_trigger trigger
--@ call mysql
DELETE FROM Events_Day WHERE EventId = 3;
SELECT MonitorId, DayEvents, DayEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Week_update_trigger trigger
--@ call mysql
UPDATE Events_Week SET DiskSpace = DiskSpace + 5 WHERE EventId = 1;
UPDATE Events_Week SET MonitorId = 2, DiskSpace = 70 WHERE EventId = 2;
SELECT MonitorId, WeekEvents, WeekEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Week_delete_trigger trigger
--@ call mysql
DELETE FROM Events_Week WHERE EventId = 3;
SELECT MonitorId, WeekEvents, WeekEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Month_update_trigger trigger
--@ call mysql
UPDATE Events_Month SET DiskSpace = DiskSpace + 5 WHERE EventId = 1;
UPDATE Events_Month SET MonitorId = 2, DiskSpace = 70 WHERE EventId = 2;
SELECT MonitorId, MonthEvents, MonthEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object Events_Month_delete_trigger trigger
--@ call mysql
DELETE FROM Events_Month WHERE EventId = 3;
SELECT MonitorId, MonthEvents, MonthEventDiskSpace FROM Event_Summaries ORDER BY MonitorId;
--@ object event_delete_trigger trigger
--@ call mysql
DELETE FROM Events WHERE Id = 3;
DELETE FROM Events WHERE Id = 1;
SELECT * FROM Event_Summaries ORDER BY MonitorId;
SELECT * FROM Events_Archived ORDER BY EventId;
SELECT EventId, MonitorId, DiskSpace FROM Events_Day ORDER BY EventId;
--@ object Zone_Insert_Trigger trigger
--@ call mysql
INSERT INTO Zones (MonitorId, Name, Coords) VALUES (1, 'z1', '0,0 1,1'), (1, 'z2', '0,0 2,2'), (2, 'z3', '1,1');
SELECT Id, ZoneCount FROM Monitors ORDER BY Id;
--@ object Zone_Delete_Trigger trigger
--@ call mysql
DELETE FROM Zones WHERE Name = 'z1';
SELECT Id, ZoneCount FROM Monitors ORDER BY Id;
--@ object event_update_trigger trigger
--@ call mysql
UPDATE Events SET DiskSpace = 200 WHERE Id = 1;
UPDATE Events SET Archived = 1 WHERE Id = 1;
UPDATE Events SET Archived = 0 WHERE Id = 2;
UPDATE Events SET DiskSpace = 7 WHERE Id = 4;
SELECT * FROM Event_Summaries ORDER BY MonitorId;
SELECT * FROM Events_Archived ORDER BY EventId;
SELECT EventId, MonitorId, DiskSpace FROM Events_Hour ORDER BY EventId;
