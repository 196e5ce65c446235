<?xml version="1.0"?>
<xslt:stylesheet id="Comment.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- The comment text as a literal; the part holds it with its quotes doubled. -->
  <xslt:template name="comment-literal">
    <xslt:param name="dialect"/>
    <xslt:call-template name="literal">
      <xslt:with-param name="text" select="dbinfo:replace(string(@clause), &quot;''&quot;, &quot;'&quot;)"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
  </xslt:template>

  <!-- COMMENT ON TABLE / COLUMN; MySQL keeps its comments inside CREATE TABLE, and standard SQL
       has no comment statement. -->
  <xslt:template match="Comment">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:if test="$dialect = 'pg'">
      <xslt:choose>
        <xslt:when test="string(@column) != ''">
          <xslt:text>COMMENT ON COLUMN </xslt:text>
          <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
          <xslt:text>.</xslt:text>
          <xslt:call-template name="quote">
            <xslt:with-param name="name" select="string(@column)"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:otherwise>
          <xslt:text>COMMENT ON TABLE </xslt:text>
          <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:text> IS </xslt:text>
      <xslt:call-template name="comment-literal"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
      <xslt:text>;&#10;</xslt:text>
    </xslt:if>
  </xslt:template>
</xslt:stylesheet>
