<?xml version="1.0"?>
<!-- The column-usage statistics page: no template of its own yet, so the built-in rules copy the
     statistics text through. -->
<xsl:stylesheet version="1.0" id="BuildStatReport.xslt" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"/>
