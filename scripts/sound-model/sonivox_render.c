/* Renders a Standard MIDI File through the Sonivox EAS synthesiser (libsonivox, its built-in General MIDI
 * wavetable) into a 16-bit WAV file at the library's own rate and channel count.
 *
 *   sonivox_render in.mid out.wav [reverb 0|1] [chorus 0|1]
 *
 * Build: cc -O2 sonivox_render.c $(pkg-config --cflags --libs sonivox) -o sonivox_render */
#include <eas.h>
#include <eas_chorus.h>
#include <eas_reverb.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Holds the whole MIDI file in memory. The library receives a pointer to it as the opaque handle
   and passes that back to read_at and size_of. */
struct memory {
  unsigned char *data;
  long size;
};

/* Copies up to size bytes and returns how many were copied. A read that crosses the end is
   shortened: with 100 bytes, offset 90 and size 20 give 10, and offset 100 gives 0. */
static int read_at(void *handle, void *buf, int offset, int size) {
  struct memory *m = handle;
  if (offset < 0 || offset >= m->size) return 0;
  if (size > m->size - offset) size = (int)(m->size - offset);
  memcpy(buf, m->data + offset, (size_t)size);
  return size;
}

static int size_of(void *handle) { return (int)((struct memory *)handle)->size; }

/* Shifts the bytes out lowest first, so the header is little-endian on any host: 44100 (0xAC44)
   becomes 44 AC 00 00. */
static void put32(FILE *f, uint32_t v) {
  unsigned char b[4] = {v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24};
  fwrite(b, 1, 4, f);
}

static void put16(FILE *f, uint16_t v) {
  unsigned char b[2] = {v & 255, v >> 8};
  fwrite(b, 1, 2, f);
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s in.mid out.wav [reverb 0|1] [chorus 0|1]\n", argv[0]);
    return 2;
  }
  FILE *in = fopen(argv[1], "rb");
  if (!in) return perror(argv[1]), 1;
  struct memory m = {0};
  fseek(in, 0, SEEK_END);
  m.size = ftell(in);
  fseek(in, 0, SEEK_SET);
  m.data = malloc((size_t)m.size);
  if (!m.data || fread(m.data, 1, (size_t)m.size, in) != (size_t)m.size) return fprintf(stderr, "read failed\n"), 1;
  fclose(in);

  const S_EAS_LIB_CONFIG *config = EAS_Config();
  EAS_DATA_HANDLE eas = NULL;
  if (EAS_Init(&eas) != EAS_SUCCESS) return fprintf(stderr, "EAS_Init failed\n"), 1;
  const int reverb = argc > 3 && atoi(argv[3]);
  const int chorus = argc > 4 && atoi(argv[4]);
  /* The parameter is a bypass switch, hence the inversion: reverb 1 sets bypass to false. An
     absent argument counts as 0, so both effects are off by default. */
  EAS_SetParameter(eas, EAS_MODULE_REVERB, EAS_PARAM_REVERB_BYPASS, reverb ? EAS_FALSE : EAS_TRUE);
  EAS_SetParameter(eas, EAS_MODULE_CHORUS, EAS_PARAM_CHORUS_BYPASS, chorus ? EAS_FALSE : EAS_TRUE);
  EAS_FILE file = {&m, read_at, size_of};
  EAS_HANDLE stream = NULL;
  if (EAS_OpenFile(eas, &file, &stream) != EAS_SUCCESS) return fprintf(stderr, "EAS_OpenFile failed\n"), 1;
  if (EAS_Prepare(eas, stream) != EAS_SUCCESS) return fprintf(stderr, "EAS_Prepare failed\n"), 1;

  FILE *out = fopen(argv[2], "wb");
  if (!out) return perror(argv[2]), 1;
  /* Both size fields, at offsets 4 and 40 of this 44-byte header, start as zero because the length
     is unknown until rendering stops. */
  fwrite("RIFF\0\0\0\0WAVEfmt ", 1, 16, out);
  put32(out, 16);
  put16(out, 1);
  put16(out, (uint16_t)config->numChannels);
  put32(out, (uint32_t)config->sampleRate);
  put32(out, (uint32_t)(config->sampleRate * config->numChannels * 2));
  put16(out, (uint16_t)(config->numChannels * 2));
  put16(out, 16);
  fwrite("data\0\0\0\0", 1, 8, out);

  EAS_PCM *buffer = malloc(sizeof(EAS_PCM) * (size_t)(config->mixBufferSize * config->numChannels));
  long frames = 0;
  for (;;) {
    EAS_STATE state;
    if (EAS_State(eas, stream, &state) != EAS_SUCCESS || state == EAS_STATE_STOPPED || state == EAS_STATE_ERROR) break;
    EAS_I32 made = 0;
    if (EAS_Render(eas, buffer, config->mixBufferSize, &made) != EAS_SUCCESS) break;
    /* made counts frames and may be less than a full buffer, so it is multiplied by the channel
       count to get samples. */
    fwrite(buffer, sizeof(EAS_PCM), (size_t)(made * config->numChannels), out);
    frames += made;
  }
  /* The 36 added below is the part of the header after the RIFF size field, 44 - 8. For 1000
     stereo frames, bytes is 4000 and the RIFF size 4036. */
  const uint32_t bytes = (uint32_t)(frames * config->numChannels * 2);
  fseek(out, 4, SEEK_SET);
  put32(out, 36 + bytes);
  fseek(out, 40, SEEK_SET);
  put32(out, bytes);
  fclose(out);
  EAS_CloseFile(eas, stream);
  EAS_Shutdown(eas);
  free(buffer);
  /* Freed after the stream is closed, because the callbacks read from this buffer while it is
     open. */
  free(m.data);
  return 0;
}
