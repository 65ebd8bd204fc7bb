<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="outline" tilewidth="16" tileheight="16" spacing="0" margin="0" tilecount="16" columns="4">
 <tileoffset x="2" y="1"/>
 <image source="../pictures/tiles.png" width="64" height="64"/>
</tileset>
