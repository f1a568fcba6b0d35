#!/usr/bin/python3
"""Writes the small ONNX models the inference tests run into the folder given as the argument.

Every model takes "waveform" [N, 320000] (N left open) and is built from operators that OpenCV's
ONNX importer loads: Reshape, Mul, ReduceMean, Gemm and Cast, at opset 13. The weights follow
fixed formulas, so every run writes the same files. Each file is written under a temporary name
and renamed, so a rerun (or a reader racing it) never sees half a model.

  constant.onnx  "logits" [N, 10]: zero weights and a bias, so it ignores its input
  nan.onnx       "logits" [N, 10]: one logit is always NaN
  logits10.onnx  "logits" [N, 10]: a fixed 10x10 weight over the ten one-second segment energies;
                 a tone in the first second favours class 0
  tags527.onnx   "scores" [N, 527]: a wide output reacting to the input
  native.onnx    "embedding" [N, 16] (declared first) and "qns3_logits" [N, 10]
  float16.onnx   as logits10, over a float16 input cast to float
"""

import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

SAMPLES = 320000
SEGMENTS = 10
SEGMENT_SAMPLES = SAMPLES // SEGMENTS
OPSET = 13


def logits10_weight():
    # A strong diagonal makes the loudest second's class win; small off-diagonal terms make every
    # segment matter to every class, so different signals give different logits throughout.
    weight = np.zeros((SEGMENTS, SEGMENTS), dtype=np.float32)
    for row in range(SEGMENTS):
        for column in range(SEGMENTS):
            weight[row, column] = 4.0 if row == column else 0.05 * (((row * 3 + column * 7) % 5) - 2)
    return weight


def logits10_bias():
    return np.array([0.01 * (index - 4.5) for index in range(SEGMENTS)], dtype=np.float32)


def formula_weight(rows, salt):
    weight = np.zeros((rows, SEGMENTS), dtype=np.float32)
    for row in range(rows):
        for column in range(SEGMENTS):
            weight[row, column] = (((row * 7 + column * 3 + salt) % 11) - 5) / 5.0
    return weight


def segment_energies(nodes, initializers, source):
    """Adds the nodes turning `source` [N, 320000] into "energies" [N, 10]: the mean square of
    each one-second segment."""
    initializers.append(numpy_helper.from_array(
        np.array([-1, SEGMENTS, SEGMENT_SAMPLES], dtype=np.int64), "segmentShape"))
    nodes.append(helper.make_node("Reshape", [source, "segmentShape"], ["segments"], name="segments"))
    nodes.append(helper.make_node("Mul", ["segments", "segments"], ["squares"], name="squares"))
    nodes.append(helper.make_node("ReduceMean", ["squares"], ["energies"], name="energies", axes=[2],
                                  keepdims=0))
    return "energies"


def dense(nodes, initializers, source, output, weight, bias):
    """Adds Gemm(source, weight^T) + bias as `output`."""
    initializers.append(numpy_helper.from_array(weight, output + "Weight"))
    initializers.append(numpy_helper.from_array(bias, output + "Bias"))
    nodes.append(helper.make_node("Gemm", [source, output + "Weight", output + "Bias"], [output], name=output,
                                  transB=1))


def model(name, input_type, build):
    nodes = []
    initializers = []
    source = "waveform"
    if input_type == TensorProto.FLOAT16:
        nodes.append(helper.make_node("Cast", ["waveform"], ["waveformFloat"], name="waveformFloat",
                                      to=TensorProto.FLOAT))
        source = "waveformFloat"
    energies = segment_energies(nodes, initializers, source)
    outputs = build(nodes, initializers, energies)
    graph = helper.make_graph(
        nodes, name,
        [helper.make_tensor_value_info("waveform", input_type, ["N", SAMPLES])],
        [helper.make_tensor_value_info(output, TensorProto.FLOAT, ["N", width]) for output, width in outputs],
        initializers)
    result = helper.make_model(graph, producer_name="make_test_models", opset_imports=[helper.make_opsetid("", OPSET)])
    result.ir_version = 7
    onnx.checker.check_model(result)
    return result


def logits10(nodes, initializers, energies):
    dense(nodes, initializers, energies, "logits", logits10_weight(), logits10_bias())
    return [("logits", SEGMENTS)]


def constant(nodes, initializers, energies):
    bias = np.array([0.5, -0.25, 1.0, 0.0, -1.5, 0.75, 0.125, -0.5, 2.0, -2.0], dtype=np.float32)
    dense(nodes, initializers, energies, "logits", np.zeros((SEGMENTS, SEGMENTS), dtype=np.float32), bias)
    return [("logits", SEGMENTS)]


def nan(nodes, initializers, energies):
    bias = logits10_bias()
    bias[3] = np.nan
    dense(nodes, initializers, energies, "logits", logits10_weight(), bias)
    return [("logits", SEGMENTS)]


def tags527(nodes, initializers, energies):
    dense(nodes, initializers, energies, "scores", formula_weight(527, 1), np.zeros(527, dtype=np.float32))
    return [("scores", 527)]


def native(nodes, initializers, energies):
    dense(nodes, initializers, energies, "embedding", formula_weight(16, 4), np.zeros(16, dtype=np.float32))
    dense(nodes, initializers, energies, "qns3_logits", logits10_weight(), logits10_bias())
    return [("embedding", 16), ("qns3_logits", SEGMENTS)]


MODELS = [
    ("constant.onnx", TensorProto.FLOAT, constant),
    ("nan.onnx", TensorProto.FLOAT, nan),
    ("logits10.onnx", TensorProto.FLOAT, logits10),
    ("tags527.onnx", TensorProto.FLOAT, tags527),
    ("native.onnx", TensorProto.FLOAT, native),
    ("float16.onnx", TensorProto.FLOAT16, logits10),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_models.py <output folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for file_name, input_type, build in MODELS:
        data = model(os.path.splitext(file_name)[0], input_type, build).SerializeToString()
        target = os.path.join(folder, file_name)
        temporary = "%s.%d.tmp" % (target, os.getpid())
        with open(temporary, "wb") as out:
            out.write(data)
        os.replace(temporary, target)


if __name__ == "__main__":
    main()
