select count(*) from t1 where match a against ('aaaxxx');
