
ALTER PUBLICATION noinsert SET (publish = 'update, delete');
