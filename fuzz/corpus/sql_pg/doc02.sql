
REVOKE admins FROM joe;
