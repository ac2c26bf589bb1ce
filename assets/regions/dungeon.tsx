<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by tools/artbuild from the art sources; change them and rebuild. -->
<tileset version="1.8" tiledversion="1.8.2" name="dungeon" tilewidth="16" tileheight="16" tilecount="20" columns="20">
 <image source="../images/tiles_dungeon_v1.1.bmp" trans="000000" width="320" height="16"/>
 <tile id="0" type="floor"/>
 <tile id="1" type="floor2"/>
 <tile id="2" type="floor_moss"/>
 <tile id="3" type="floor_cracked"/>
 <tile id="4" type="rubble"/>
 <tile id="5" type="bones"/>
 <tile id="6" type="grate"/>
 <tile id="7" type="rug"/>
 <tile id="8" type="wall"/>
 <tile id="9" type="wall_moss"/>
 <tile id="10" type="wall_cracked"/>
 <tile id="11" type="wall_top"/>
 <tile id="12" type="wall_torch"/>
 <tile id="13" type="door"/>
 <tile id="14" type="door_open"/>
 <tile id="15" type="stairs"/>
 <tile id="16" type="pillar"/>
 <tile id="17" type="water"/>
 <tile id="18" type="pit"/>
 <tile id="19" type="lava"/>
</tileset>
