<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:db="urn:DatabaseInfo" exclude-result-prefixes="db">
<!-- The marked comment of a construct left out of a code object, shared by the code stages. The
     importing stylesheet names the object: $objectName and $objectKind (as the run report names
     kinds). -->

<xslt:template name="replace">
  <xslt:param name="text"/>
  <xslt:param name="from"/>
  <xslt:param name="to"/>
  <xslt:choose>
    <xslt:when test="$from != '' and contains($text, $from)">
      <xslt:value-of select="substring-before($text, $from)"/>
      <xslt:value-of select="$to"/>
      <xslt:call-template name="replace">
        <xslt:with-param name="text" select="substring-after($text, $from)"/>
        <xslt:with-param name="from" select="$from"/>
        <xslt:with-param name="to" select="$to"/>
      </xslt:call-template>
    </xslt:when>
    <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
  </xslt:choose>
</xslt:template>

<!-- The marked comment for a construct left out, with its report line. -->
<xslt:template name="not-converted">
  <xslt:param name="construct"/>
  <xslt:param name="text"/>
  <!-- the run's own statement and comment marks may not appear in the text -->
  <xslt:variable name="safe">
    <xslt:call-template name="replace">
      <xslt:with-param name="text" select="$text"/>
      <xslt:with-param name="from" select="'--Migrava'"/>
      <xslt:with-param name="to" select="'- -Migrava'"/>
    </xslt:call-template>
  </xslt:variable>
  <xslt:value-of select="substring(db:CollectUserReport('', string($objectName), concat($objectKind, '##CartProd##', normalize-space($objectName)), concat('Not converted (', $construct, ')')), 1, 0)"/>
  <xslt:choose>
    <!-- a text holding comment brackets is kept whole in line comments: a block comment would end
         early or, on PostgreSQL, nest -->
    <xslt:when test="contains($safe, '*/') or contains($safe, '/*')">
      <xslt:value-of select="concat('/* Migrava: not converted (', $construct, '): */&#10;-- ')"/>
      <!-- a carriage return ends a PostgreSQL line comment as a line feed does -->
      <xslt:call-template name="replace">
        <xslt:with-param name="text" select="translate(string($safe), '&#13;', '&#10;')"/>
        <xslt:with-param name="from" select="'&#10;'"/>
        <xslt:with-param name="to" select="'&#10;-- '"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:when>
    <xslt:otherwise>
      <xslt:value-of select="concat('/* Migrava: not converted (', $construct, '): ', $safe, ' */')"/>
    </xslt:otherwise>
  </xslt:choose>
</xslt:template>

</xslt:stylesheet>
