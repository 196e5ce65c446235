set global event_scheduler= @event_scheduler_save;
