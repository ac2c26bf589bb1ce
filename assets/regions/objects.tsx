<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by tools/artbuild from the art sources; change them and rebuild. -->
<tileset version="1.8" tiledversion="1.8.2" name="objects" tilewidth="16" tileheight="16" tilecount="32" columns="16">
 <image source="_objects.bmp" trans="000000" width="256" height="32"/>
</tileset>
