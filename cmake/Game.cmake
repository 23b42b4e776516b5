# The game's layers over the runtime, bottom to top; each links only the
# layers below it (see cmake/Layers.cmake).
#
#   ff_rules         src/rules: card data and the cast, the question table, the computer's and the clue's choices
#   ff_progress      src/progress: preference keys, the wallet
#   ff_localization  src/localization: the texts in every language
#   ff_settings      src/settings: the options both scenes read (sound, colours)
#   ff_presentation  src/presentation: motion and looks, and the card component
#   ff_ads           src/ads: the ad, policy and mail hooks
#   ff_online        src/online: the online match's protocol and its authority (the server's rules)
#   ff_online_client src/online_client: the online session (the server's link, the room as this device sees it)
#   ff_match         src/match: the turns and their timing, with the screen behind an interface
#   ff_match_ui      src/match_ui: the match screen
#   ff_menu          src/menu: the menu scene's components
#   ff_art           the drawn pictures and synthesized sounds (from src/content), for the tools
#   ff_content       src/content: the scenes
#   facefold_game    all of them

# The art generators live among the scenes but draw from the rules alone.
set(FACEFOLD_ART_FILES src/content/PortraitArt.cpp src/content/PortraitArt.hpp
                       src/content/SoundSynth.cpp src/content/SoundSynth.hpp)
ff_claim_files(${FACEFOLD_ART_FILES})

# The rules need no engine: of the runtime they use the random numbers alone.
ff_layer(ff_rules FOLDERS src/rules DEPENDS ff_base)
ff_layer(ff_progress FOLDERS src/progress DEPENDS facefold_platform)
ff_layer(ff_localization FOLDERS src/localization DEPENDS ff_rules ff_progress facefold_platform)
ff_layer(ff_settings FOLDERS src/settings DEPENDS ff_progress facefold_platform)
ff_layer(ff_presentation FOLDERS src/presentation DEPENDS ff_rules facefold_platform)
ff_layer(ff_ads FOLDERS src/ads DEPENDS facefold_platform)
# The online match's rules read the characters' data; no engine, no screen.
ff_layer(ff_online FOLDERS src/online DEPENDS ff_rules)
# The game's side of an online match: the link to the server and the room as this device knows it.
ff_layer(ff_online_client FOLDERS src/online_client DEPENDS ff_online ff_progress facefold_platform)
ff_layer(ff_match FOLDERS src/match DEPENDS ff_rules ff_progress ff_localization ff_settings ff_presentation
                                    ff_online_client)
ff_layer(ff_match_ui FOLDERS src/match_ui DEPENDS ff_match ff_ads)
ff_layer(ff_menu FOLDERS src/menu DEPENDS ff_rules ff_progress ff_localization ff_settings ff_presentation ff_ads
                                  ff_online_client)
ff_layer(ff_art FILES ${FACEFOLD_ART_FILES} DEPENDS ff_rules)
ff_layer(ff_content FOLDERS src/content DEPENDS ff_art ff_match_ui ff_menu)
ff_layer(facefold_game DEPENDS ff_content ff_online)
