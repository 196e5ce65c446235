
ALTER TEXT SEARCH DICTIONARY my_dict ( language = dutch, StopWords );
