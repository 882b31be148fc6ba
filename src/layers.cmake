# The layers of the game, lowest first: the one place their order is written. Each line names a
# static library, its level and the folders under src/ it is built from. A layer may use only the
# layers below its own level (listed before it here), never one above it (listed after it): a
# library links the lower levels' libraries, and a file includes headers of its own library and of
# lower levels only (the `layers` test checks every #include against this table). Whoever includes this file defines velmora_layer(NAME LEVEL FOLDER...) first.
#
#   base     what the game needs of the machine: clock, random, keys, input events, maths,
#            files, the MIDI reader and sequencer, the interfaces of the back ends
#   game     the match that steps (records, rules, commands, events), the computer player, the
#            ranking and score.dat, and the online session (its messages, the agreement on the
#            winner) with no socket
#   render   the Renderer, its resources, the in-game scene, the GpuDevice seam
#   screens  the screen stack, menus, options, rank-in, and the in-game input that turns keys
#            into commands
#   shell    settings, sound player, input devices, the idle pass and the input handler: the game
#            as a program, speaking to the machine only through base's interfaces
#   sdl      the SDL window, audio, joysticks, icon, and the image, mesh and font loaders
#   enet     the online session's transport on ENet (UDP sockets)
#   gl       the OpenGL device behind the renderer's seam (it loads through the sdl loaders)
#   app      the entry point: start-up, the main loop and shutdown, which make the back ends and
#            hand them to the shell
# The back ends sit above the shell rather than below it so that nothing under them, the shell
# included, links SDL or OpenGL: every suite but the back ends' own runs without a display.
velmora_layer(base 1 platform)
velmora_layer(game 2 rules cp net replay)
velmora_layer(render 3 render)
velmora_layer(screens 4 menus)
velmora_layer(shell 5 shell)
velmora_layer(sdl 6 platform/backend)
velmora_layer(enet 6 net/enet)
velmora_layer(gl 7 render/gl)
velmora_layer(app 8 app)
