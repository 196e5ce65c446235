select 'Привет';
