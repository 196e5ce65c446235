SELECT hex(convert(0xAA using utf32));
