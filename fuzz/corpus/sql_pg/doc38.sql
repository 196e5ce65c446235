
ALTER ROLE fred IN DATABASE devel SET client_min_messages = DEBUG;
